#!/bin/sh
# Never says where it listens.
[ -n "$QV_PID_FILE" ] && echo $$ > "$QV_PID_FILE"
exec sleep 30
