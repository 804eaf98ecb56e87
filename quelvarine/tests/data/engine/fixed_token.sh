#!/bin/sh
# Runs the engine named by $QV_ENGINE with the token $QV_FIXED_TOKEN in place of the one it was
# given, so that a restarted engine accepts the token of the one before it.
QUELVARINE_SERVER_TOKEN="$QV_FIXED_TOKEN"
export QUELVARINE_SERVER_TOKEN
exec "$QV_ENGINE" "$@"
