[machine]
drive = dcc
start = 500, 400, 300
park = 500, 600, 400
move_time_ms = 10
[controller]
%B6 = %1
%B88 = %1
>RE12 = > B-1206
[bar]
maker = MOORE
faces = 10 x 25.4
deviations_um = 0, 0.4, -0.3
origin = 100, 400, 100
axis = +X
across = +Y
up = +Z
yaw_mrad = 0.4
[sphere]
centre = 800, 100, 60
[probe]
noise_um = 0.1
seed = 7
[axis x]
min = 0
max = 1000
map = 0:0, 400:0.8, 800:1.1
periodic_um = 0.3
period_mm = 100
[axis y]
min = 0
max = 800
[axis z]
min = 0
max = 600
