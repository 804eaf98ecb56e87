#!/bin/sh
# The listening line with nothing after the marker.
[ -n "$QV_PID_FILE" ] && echo $$ > "$QV_PID_FILE"
echo "quelvarine server listening"
exec sleep 30
