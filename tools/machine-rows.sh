#!/usr/bin/env bash
# Prints the rows of a Markdown table that say when and on what machine a run was made; the figure
# documents written by make bench and make fuzz begin with them.
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
mem=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
echo "| date | $(date -u '+%Y-%m-%d %H:%M UTC') |"
echo "| processor | ${cpu:-unknown} |"
echo "| cores | $(nproc) |"
echo "| memory | $mem |"
echo "| system | $(uname -sr) |"
