#!/bin/sh
# Fails before it listens.
echo "fatal: the port is taken" >&2
exit 1
