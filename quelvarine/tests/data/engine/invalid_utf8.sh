#!/bin/sh
# Writes bytes that are not UTF-8, on both outputs, before it says where it listens.
printf 'caf\351 \377\n' >&2
printf 'boot \377\376\n'
echo "quelvarine server listening on http://127.0.0.1:4321"
exec sleep 30
