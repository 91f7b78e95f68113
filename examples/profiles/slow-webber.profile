# A simulated machine profile: a vertical motor-driven machine with a QVX
# controller, a WEBBER step bar lying slightly askew along +X, visible
# X-axis errors, probing noise, and machine time for every move and touch.
# Run it with:  quillon examples/profiles/slow-webber.profile

[machine]
description = vertical motor-driven machine with a WEBBER bar
drive = dcc
home_command = MN
start = 600, 400, 400
park = 600, 700, 500
move_time_ms = 150
touch_time_ms = 250

[controller]
# Replies to the parameter reads, without the leading "#".
%B6 = %1
%B68,2 = %0
>RB7 = >B7 QVX 4.20
%B88 = %1
>RE12 = > C-1208
>RA11 = >1200.000
>RA12 = > 800.000
>RA17 = > 600.000
>RE16 = >20.0
>RB6 = >0
>RB8 = >0
>RB10 = >0
>RB2 = > 1.0000000, 1.0000000, 1.0000000

[axis x]
min = 0
max = 1200
scale_um_per_m = -12
map = 0:0, 300:2.5, 600:1.0, 900:-1.5, 1200:0
periodic_um = 0.8
period_mm = 50

[axis y]
min = 0
max = 800

[axis z]
min = 0
max = 600

[probe]
tip_diameter = 3
noise_um = 0.3
seed = 42

[bar]
maker = WEBBER
faces = 40 x 25
origin = 100, 380, 120
axis = +X
across = +Y
up = +Z
# A WEBBER bar's side face lies on the -Y side of its probing line.
side = -12.5
width = 25
top = 8
bottom = -25
temperature = 21.2
expansion_ppm = 11.5
yaw_mrad = 1.5
pitch_mrad = -0.5

[sphere]
centre = 1000, 150, 60
diameter = 19.05
