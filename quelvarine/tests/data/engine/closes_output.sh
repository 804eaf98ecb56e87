#!/bin/sh
# Closes its output and goes on running.
[ -n "$QV_PID_FILE" ] && echo $$ > "$QV_PID_FILE"
exec >/dev/null 2>&1
exec sleep 30
