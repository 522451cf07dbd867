#!/usr/bin/env bash
# A user's first chart, start to saved bitmap, beside kstars --dump of the same sky: the place
# (135.0 E, 35.0 N, zone +9), the time (2008 December 31, 23:59 local), the whole sky above the
# horizon in an azimuthal equidistant chart SIZE pixels across, stars to magnitude 7.5.
#
#   app/bench/first_chart_vs.sh [--commands] SIZE [RUNS] [FIRST_CHART]
#
# Sets up both programs' folders under $FIRST_CHART_VS_DIR (default /tmp/first_chart_vs), then
# runs the two in turn RUNS times (default 5, after one run each that warms the caches and lets
# kstars build its own) under /usr/bin/time and prints one line a run: wall, user + system CPU
# and peak memory. With --commands it prints the two command lines instead, nivora's first, for
# a timing tool of your own. FIRST_CHART defaults to build/app/bench/first_chart.
#
# kstars cannot zoom out below 250 pixels a radian, so at SIZE 320 its chart shows only the
# middle of the sky. Its star limit follows the zoom and a whole-number star density: the density
# below gives 7.5 (7.45 at 4000); at 9999 the smallest density already gives 7.59.
set -euo pipefail

commands=0
if [ "${1:-}" = --commands ]; then commands=1; shift; fi
size=${1:?usage: first_chart_vs.sh [--commands] SIZE [RUNS] [FIRST_CHART]}
runs=${2:-5}
root=$(cd "$(dirname "$0")/../.." && pwd)
first_chart=$(realpath "${3:-$root/build/app/bench/first_chart}")
dir=${FIRST_CHART_VS_DIR:-/tmp/first_chart_vs}
[ -x "$first_chart" ] || { echo "first_chart_vs.sh: no program $first_chart (build it first)" >&2; exit 2; }
command -v kstars >/dev/null || { echo "first_chart_vs.sh: kstars is not installed (apt-get install kstars)" >&2; exit 2; }

case $size in
    320) zoom=250; density=63 ;;
    1000) zoom=318.31; density=42 ;;
    4000) zoom=1273.24; density=4 ;;
    9999) zoom=3182.78; density=1 ;;
    *) echo "first_chart_vs.sh: SIZE is one of 320, 1000, 4000, 9999" >&2; exit 2 ;;
esac

# nivora: the working folder the run command leaves, with the starter settings.
work=$dir/nivora
mkdir -p "$work"
cp "$root"/data/* "$work"/
cp "$root/scripts/starter-nivora.ini" "$work/nivora.ini"
rm -f "$work/nivora.frm"

# kstars: a home of its own, its settings written anew for this size (it keeps the last focus
# and zoom at its end). It looks at its own first focus, not the zenith; with the ground left
# clear it draws a hemisphere of sky, as nivora's chart shows one.
home=$dir/kstars-$size
mkdir -p "$home/.config" "$home/.local/share/kstars" "$home/.cache" "$home/run"
chmod 700 "$home/run"
cat > "$home/.config/kstarsrc" <<EOF
[GUI]
RunStartupWizard=false

[Location]
CityName=Chart
ProvinceName=
CountryName=Japan
Longitude=135
Latitude=35
Elevation=0
TimeZone=9
DST=--

[View]
Projection=1
UseAltAz=true
ShowGround=false
ZoomFactor=$zoom
StarDensity=$density
UseAnimatedSlewing=false
EOF

nivora_cmd="sh -c 'cd $work && QT_QPA_PLATFORM=offscreen exec $first_chart $size MAG7 $dir/nivora-$size.bmp'"
kstars_cmd="sh -c 'HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen exec kstars --dump $dir/kstars-$size.bmp --width $size --height $size --date 2008-12-31T23:59:00'"

if [ $commands = 1 ]; then
    printf '%s\n%s\n' "$nivora_cmd" "$kstars_cmd"
    exit 0
fi

run() {   # NAME COMMAND
    local out wall user sys peak
    out=$(mktemp)
    eval "/usr/bin/time -o $out -f '%e %U %S %M' $2" >/dev/null 2>&1 || true
    read -r wall user sys peak < "$out"
    rm -f "$out"
    awk -v n="$1" -v s="$size" -v w="$wall" -v u="$user" -v y="$sys" -v p="$peak" \
        'BEGIN { printf "%-7s %5s  wall %6.3f s  cpu %6.3f s  peak %7d KB\n", n, s, w, u + y, p }'
}

eval "$nivora_cmd" >/dev/null 2>&1
eval "$kstars_cmd" >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do
    run nivora "$nivora_cmd"
    run kstars "$kstars_cmd"
done
