# Sourced by .ci/hear: a private desktop for a real screen reader, its environment exported.
# Xvfb (it picks its own display), a private dbus session bus, the AT-SPI bus, a window manager
# (windows get activated as on a desktop), PulseAudio with only a null sink (speech takes the
# time it takes to hear, so a later message can cut an earlier one), speech-dispatcher with
# espeak-ng logging what it is asked to say, and Orca with its debug log.
# Needs RUN (an empty folder); sets SPEECH_LOG and ORCA_LOG; stop_desktop ends what it started.
mkdir -p "$RUN"/{home,xdg,speech,orca-settings}
chmod 700 "$RUN/xdg"
export HOME=$RUN/home XDG_RUNTIME_DIR=$RUN/xdg TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export NO_AT_BRIDGE=0 GTK_A11Y=atspi ACCESSIBILITY_ENABLED=1 GNOME_ACCESSIBILITY=1
: > "$RUN/pids"
started() { echo "$1 $2" >> "$RUN/pids"; }
# Ends what the desktop started, by PID, the newest first.
stop_desktop() { tac "$RUN/pids" | while read -r pid _; do kill "$pid" 2>/dev/null || true; done; }
wait_for() {  # wait_for TEST...: up to 10 s
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  echo "desktop: gave up waiting for: $*" >&2; return 1
}

exec 8> "$RUN/display"
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp > "$RUN/xvfb.log" 2>&1 &
started $! Xvfb
wait_for test -s "$RUN/display"
exec 8>&-
export DISPLAY=:$(cat "$RUN/display")

dbus-daemon --session --nofork --print-address=9 9> "$RUN/bus" > "$RUN/dbus.log" 2>&1 &
started $! dbus-daemon
wait_for test -s "$RUN/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$RUN/bus")
export DBUS_SESSION_BUS_ADDRESS

/usr/libexec/at-spi-bus-launcher --launch-immediately > "$RUN/atspi.log" 2>&1 &
started $! at-spi-bus-launcher
matchbox-window-manager -use_titlebar no > "$RUN/wm.log" 2>&1 &
started $! matchbox-window-manager

mkdir -p "$XDG_RUNTIME_DIR/pulse"
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$RUN/pulse.log" \
  -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native" \
  -L "module-null-sink sink_name=null" > /dev/null 2>&1 &
started $! pulseaudio
wait_for test -S "$XDG_RUNTIME_DIR/pulse/native"

cp -r /etc/speech-dispatcher "$RUN/speech-settings"
cat >> "$RUN/speech-settings/speechd.conf" <<'END'
LogLevel 5
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "pulse"
END
export SPEECHD_ADDRESS=unix_socket:$XDG_RUNTIME_DIR/speech.sock
speech-dispatcher -s -t 0 -l 5 -C "$RUN/speech-settings" -L "$RUN/speech" \
  -S "$XDG_RUNTIME_DIR/speech.sock" -P "$RUN/speech.pid" > "$RUN/speech.out" 2>&1 &
started $! speech-dispatcher
wait_for test -S "$XDG_RUNTIME_DIR/speech.sock"
SPEECH_LOG=$RUN/speech/speech-dispatcher.log

# Orca will not start beside another Orca of the same user (never --replace: that ends the
# other one), so wait for its turn. Its debug file is made line-buffered, to be read as it goes.
for _ in $(seq 300); do pgrep -u "$(id -u)" -x orca > /dev/null || break; sleep 1; done
echo 'import orca.debug; orca.debug.debugFile and orca.debug.debugFile.reconfigure(line_buffering=True)' \
  > "$RUN/orca-settings/orca-customizations.py"
ORCA_LOG=$RUN/orca.log
/usr/bin/orca -u "$RUN/orca-settings" -d braille --debug-file="$ORCA_LOG" > "$RUN/orca.out" 2>&1 &
started $! orca
for _ in $(seq 100); do grep -q "SPEECH OUTPUT" "$ORCA_LOG" 2>/dev/null && break; sleep 0.2; done
