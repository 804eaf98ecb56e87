#!/bin/sh
# Writes 250 lines and exits before it listens.
i=1
while [ $i -le 250 ]; do echo "line $i"; i=$((i+1)); done
exit 2
