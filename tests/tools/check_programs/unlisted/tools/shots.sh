#!/usr/bin/env bash
set -euo pipefail
Xvfb :97 -screen 0 640x480x24 >/dev/null 2>&1 &
server=$!
shot=${SHOT:-out.png}
DISPLAY=:97 convert "$shot" "${shot%.png}.jpg"
kill "$server"
