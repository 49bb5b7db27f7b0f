"""Plays the web page in Chromium (on the private desktop, its accessibility tree on) under Orca,
as a blind player does: the reader support switched on by the keys Orca's user is told of, then
the game's keys as real X key events (xdotool), each after the answer to the key before was heard
and Orca has said all it queued; a wrong turn stops the play. Then checks what speech-dispatcher
was asked to say, and prints the transcript and the timings. python3 hear_page.py URL RUN"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import heard  # noqa: E402

url, run = sys.argv[1], sys.argv[2]
log = heard.SpeechLog(f'{run}/speech/speech-dispatcher.log')
keys = heard.Keys(f'{run}/keys.tsv', log, heard.PAGE_HEARD_AFTER)

browser = subprocess.Popen(['chromium', '--no-sandbox', '--force-renderer-accessibility', f'--user-data-dir={run}/chromium',
                            '--no-first-run', '--no-default-browser-check', '--disable-gpu', '--window-position=0,0',
                            '--window-size=1280,1000', url],
                           stdout=open(f'{run}/chromium.log', 'w'), stderr=subprocess.STDOUT)
with open(f'{run}/pids', 'a') as pids:
    pids.write(f'{browser.pid} chromium\n')
subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--class', 'chromium', 'windowactivate', '--sync'],
               check=True, timeout=60)
keys.mark('page opened')
log.wait_quiet(40)


def play_session():
    keys.key('shift+Tab', 'Shift+Tab: to the reader switch')
    keys.key('space', 'Space: reader support on, the screen showing told')
    keys.key('Tab', 'Tab: back to the game')
    heard.play_a_game(keys)
    keys.key('5', '5: the score board')
    keys.line('2', '2, Enter: keep the records')


sys.exit(heard.play_and_check(keys, play_session, heard.check_page))
