# A machine reached through its controller's I++ DME server: a vertical
# motor-driven machine with a QVX controller. The [link] section names the
# server; the rest says what the protocol cannot tell: the machine kind, the
# controller's identification replies and the axis correction record.
# Start the test server first to try it on this computer:
#   build/bin/quillon-ippd demo
#   build/bin/quillon --ipp-log ipp.log examples/profiles/ipp-link.profile

[machine]
description = vertical motor-driven machine behind an I++ DME server
drive = dcc
home_command = MN

[controller]
%B6 = %1
%B68,2 = %0
>RB7 = >B7 QVX 4.20
>RE12 = > B-1206
%B88 = %1
>RA11 = >1200.000
>RA12 = > 800.000
>RA17 = > 600.000
>RE16 = >20.0
>RB6 = >0
>RB8 = >0
>RB10 = >0
>RB2 = > 1.0000000, 1.0000000, 1.0000000

[probe]
tip_diameter = 2

[link]
host = 127.0.0.1
port = 1294
# Where "MN" takes the probe, in machine coordinates (mm).
park = 600, 700, 500
# The reference sphere's diameter (mm), as the server has it qualified.
sphere_diameter = 19.05
# The bar's temperature as read at the machine, for "IT" without a typed
# one; without this key the operator types the temperature in.
part_temperature = 20.5
# The probe tool for a head angle pair; other pairs turn the head itself.
tool A0,B0 = Probe1
# Seconds to wait for a reply, and for a point taken by hand at the machine.
timeout_s = 30
operator_timeout_s = 600
