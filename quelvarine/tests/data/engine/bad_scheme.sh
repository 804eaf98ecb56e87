#!/bin/sh
# An address that is not an http or https address; a later "on" is not tried.
echo "quelvarine server listening on 127.0.0.1:4321 on http://127.0.0.1:4321"
exec sleep 30
