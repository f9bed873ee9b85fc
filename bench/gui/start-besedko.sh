# Sourced by the scripts beside it: starts BINARY with a fresh profile on the portal at URL and
# the display in DISPLAY, and sets PID and WINDOW. The caller removes PROFILE and stops PID.
PROFILE=$(mktemp -d)
XDG_CONFIG_HOME=$PROFILE BESEDKO_SERVICE_URL=$URL QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$BINARY" &
PID=$!
WINDOW=
for _ in $(seq 1 100); do
    WINDOW=$(xdotool search --onlyvisible --name '^Besedko$' 2>/dev/null | head -1 || true)
    [ -n "$WINDOW" ] && break
    sleep 0.2
done
sleep 2
