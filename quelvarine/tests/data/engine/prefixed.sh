#!/bin/sh
# The marker does not begin the line, so it is ordinary output.
echo "12:00:01 quelvarine server listening on http://127.0.0.1:4321"
exec sleep 30
