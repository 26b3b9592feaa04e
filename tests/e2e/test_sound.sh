# Where there is an audio device the calculator's keys are heard: a PipeWire server of the test's
# own, with a null sink as its only output and PulseAudio's protocol (what Qt's audio speaks),
# gets the sound of a digit at its full loudness; the program still says nothing on stderr.
# Skipped where PipeWire is not installed, but with CI=true (scripts/deps installs it there).
for tool in pipewire pipewire-pulse wireplumber pw-cli pw-record wpctl; do
  if ! command -v "$tool" >/dev/null && [ "${CI:-}" != true ]; then
    echo "skipped: no $tool (Debian's pipewire, pipewire-pulse and wireplumber)"
    exit 77
  fi
done
source "$(dirname "$0")/harness.sh"

e2e_start_display
# The server, its session manager (which links streams to the sink) and its PulseAudio service,
# all in this test's XDG_RUNTIME_DIR and on its session bus.
e2e__start pipewire >"$E2E_TMP/pipewire.log" 2>&1
e2e_wait_until 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || e2e_fail "pipewire did not start"
e2e__start wireplumber >"$E2E_TMP/wireplumber.log" 2>&1
e2e__start pipewire-pulse >"$E2E_TMP/pipewire-pulse.log" 2>&1
e2e_wait_until 10 test -S "$XDG_RUNTIME_DIR/pulse/native" || e2e_fail "pipewire-pulse did not start"
pw-cli create-node adapter '{ factory.name = support.null-audio-sink node.name = test-sink
  media.class = Audio/Sink audio.position = [ FL FR ] object.linger = true }' >/dev/null ||
  e2e_fail "no null sink"
default_sink() { wpctl inspect @DEFAULT_AUDIO_SINK@ 2>/dev/null | grep -q 'node.name = "test-sink"'; }
e2e_wait_until 10 default_sink || e2e_fail "the null sink is not the default output"

recording=$E2E_TMP/out.wav
e2e__start pw-record --target test-sink -P '{ stream.capture.sink = true }' "$recording"
recorder=$E2E_LAST_PID
e2e_wait_until 5 test -s "$recording" || e2e_fail "pw-record did not start"

e2e_start_app "$1"
e2e_key 7
sleep 1
e2e_key ctrl+q
e2e_wait_exit 5 || e2e_fail "still running 5 s after Ctrl+Q"
kill -INT "$recorder"
e2e_wait_exit 5 "$recorder" || e2e_fail "pw-record did not end"

# The loudest sample, as a share of full scale: the digit's sound peaks near 0.29.
/usr/bin/python3 - "$recording" <<'EOF' || e2e_fail "the digit's sound did not reach the output"
import array, sys, wave
with wave.open(sys.argv[1]) as w:
    assert w.getsampwidth() == 2, f"{w.getsampwidth()} bytes a sample"
    samples = array.array("h", w.readframes(w.getnframes()))
peak = max((abs(s) for s in samples), default=0) / 32768
if peak < 0.2:
    sys.exit(f"the recording peaks at {peak:.3f} of full scale, not about 0.29")
EOF
[ ! -s "$E2E_APP_ERR" ] || e2e_fail "stderr: $(head -c 2000 "$E2E_APP_ERR")"
