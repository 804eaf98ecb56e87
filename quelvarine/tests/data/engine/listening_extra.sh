#!/bin/sh
# Says where it listens, with more words after the address, then waits to be stopped.
[ -n "$QV_PID_FILE" ] && echo $$ > "$QV_PID_FILE"
echo "starting up"
echo "quelvarine server listening on http://127.0.0.1:4321 (press ctrl-c on stop)"
exec sleep 30
