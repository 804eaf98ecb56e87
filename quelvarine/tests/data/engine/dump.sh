#!/bin/sh
# Writes its arguments and the variables the start sets to $QV_DUMP_FILE, then listens.
{
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
  printf 'config=%s\n' "$QUELVARINE_CONFIG_CONTENT"
  printf 'token=%s\n' "$QUELVARINE_SERVER_TOKEN"
  printf 'home=%s\n' "${QUELVARINE_HOME-<unset>}"
  printf 'path=%s\n' "$PATH"
  printf 'extra=%s\n' "${QV_EXTRA-<unset>}"
} > "$QV_DUMP_FILE.tmp"
mv "$QV_DUMP_FILE.tmp" "$QV_DUMP_FILE"
echo "quelvarine server listening on http://127.0.0.1:1"
exec sleep 30
