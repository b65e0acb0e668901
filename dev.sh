#!/usr/bin/env bash
# Developer entry point.
#   ./dev.sh run    install what is missing, build, start the board on the bundled runtime folder
#                   (with no display: under Xvfb, save a screenshot, print its path, exit)
#   ./dev.sh test   install what is missing, build with sanitizers, run every test
#   ./dev.sh bench  install what is missing, build the release board, measure what it costs to
#                   run (damage-aware and full redraw side by side; tools/board_bench.py)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

PACKAGES=(
  build-essential cmake pkg-config git ca-certificates tzdata
  libsdl2-dev libimgui-dev libstb-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
  libfreetype-dev libfribidi-dev fonts-noto-core culmus fonts-dejavu-core
  libtomlplusplus-dev nlohmann-json3-dev libcurl4-openssl-dev libpcre2-dev
  libabsl-dev libspdlog-dev libqrcodegencpp-dev libpng-dev libturbojpeg0-dev
  libasound2-dev libx11-dev libidn2-dev
  ffmpeg yt-dlp
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev xvfb xauth python3
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "dev.sh: these packages are missing: ${missing[*]}" >&2
      echo "dev.sh: installing them needs root: run ./dev.sh as root, or install sudo (or the packages) first" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "dev.sh: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {  # build-dir, extra cmake args...
  local dir=$1; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  fi
  cmake --build "$dir" -j"$JOBS"
}

# Sanitizer settings for the test build: leaks inside the GL driver, X and SDL are theirs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

cmd_test() {
  install_missing
  configure_and_build build-test -DCMAKE_BUILD_TYPE=Debug -DKAVLON_SANITIZE=ON
  cd build-test
  local runner=()
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    runner=(xvfb-run -a -s "-screen 0 1920x1080x24")
  fi
  # A window test on a loaded machine has once lost its window to the X server's pace; a test
  # that fails is run once more, so only a fault that repeats turns the suite red.
  LIBGL_ALWAYS_SOFTWARE=1 "${runner[@]}" ctest --output-on-failure -j"$JOBS" --timeout 600 --repeat until-pass:2
}

cmd_run() {
  install_missing
  configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVLON_TESTS=OFF
  # The board writes beside its configuration (last-good copy, weather cache): run on a copy
  # of the bundled folder, kept between runs so an owner's edits survive.
  if [ ! -d build/runtime ]; then
    cp -r runtime build/runtime
  fi
  export KAVLON_CONFIG="$ROOT/build/runtime/config.toml"
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/src/main/kavlon
  fi
  # Xvfb picks a free display number itself and writes it to file descriptor 3 once it
  # accepts connections, so another X server on the machine is never taken over.
  XVFB_DISPLAY_FILE=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$XVFB_DISPLAY_FILE" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -f "$XVFB_DISPLAY_FILE"' EXIT
  for _ in $(seq 100); do [ -s "$XVFB_DISPLAY_FILE" ] && break; sleep 0.1; done
  if [ ! -s "$XVFB_DISPLAY_FILE" ]; then
    echo "dev.sh: Xvfb did not start" >&2
    exit 1
  fi
  local display=":$(head -n1 "$XVFB_DISPLAY_FILE")"
  DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 build/src/main/kavlon > build/kavlon-run.log 2>&1 &
  local board=$!
  sleep "${KAVLON_SHOT_DELAY:-6}"
  local shot="$ROOT/build/screenshot.png"
  if ! kill -0 $board 2>/dev/null; then
    echo "dev.sh: the board exited early; its log:" >&2
    cat build/kavlon-run.log >&2
    exit 1
  fi
  DISPLAY=$display build/tools/x11shot "$shot"
  kill $board 2>/dev/null || true
  wait $board 2>/dev/null || true
  echo "No display: the board ran under Xvfb (1920x1080). Screenshot: $shot"
  echo "Log: $ROOT/build/kavlon-run.log"
}

cmd_bench() {
  install_missing
  configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVLON_TESTS=OFF
  python3 tools/board_bench.py --kavlon build/src/main/kavlon --runtime runtime "$@"
}

case "${1:-}" in
  run) cmd_run ;;
  test) cmd_test ;;
  bench) shift; cmd_bench "$@" ;;
  *) echo "usage: ./dev.sh run | ./dev.sh test | ./dev.sh bench [--window S] [--warmup S] [--size WxH]" >&2; exit 2 ;;
esac
