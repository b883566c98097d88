# Without any sound device the game starts and quits normally, and says once that sound is off.
# It is tried with the ALSA driver on whatever machine: the player's ALSA settings (in the
# test's own HOME) send the default device to a card that no machine has, so the device never
# opens, and ALSA prints a page of complaints, which go to the log and never to the player's
# terminal.
ALSOFT_DRIVERS=alsa
source "$(dirname "$0")/game_harness.sh" "$1"
printf 'pcm.!default { type hw card NoSuchCard }\nctl.!default { type hw card NoSuchCard }\n' >"$HOME/.asoundrc"

start_xvfb
start_game
wait_for "$DEBUG_LOG" "first frame after"
wait_for "$DEBUG_LOG" "no sound device, sound is off" 1 10
[ "$(grep -c "no sound device, sound is off" "$DEBUG_LOG")" = 1 ] || fail "sound-off line not logged exactly once"
grep -q "the sound drivers said" "$DEBUG_LOG" || fail "the drivers' own words are not in the log"
grep -q "NoSuchCard" "$DEBUG_LOG" || fail "ALSA's complaint about the card is not in the log"
click_quit
wait_for_exit 20
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS without a sound device"
if grep -E "ALSA lib|AL lib" "$WORK/stderr"; then
    fail "the sound drivers' messages reached the terminal"
fi
echo "PASS"
