"""Plays the terminal build in gnome-terminal under Orca, as a blind player does: the command typed
at a shell prompt, then the game's keys as real X key events (xdotool), each after the answer to
the key before was heard and Orca has said all it queued; a wrong turn stops the play. Then checks
what speech-dispatcher was asked to say, and prints the transcript and the timings.
python3 hear_terminal.py KESTRO RUN"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import heard  # noqa: E402

kestro, run = sys.argv[1], sys.argv[2]
log = heard.SpeechLog(f'{run}/speech/speech-dispatcher.log')
keys = heard.Keys(f'{run}/keys.tsv', log, heard.TERMINAL_HEARD_AFTER)

play = f'{run}/play'
os.makedirs(play, exist_ok=True)
shell_env = dict(os.environ, PS1='$ ', PATH=os.path.dirname(kestro) + ':' + os.environ['PATH'])
terminal = subprocess.Popen(['gnome-terminal', '--wait', '--geometry=100x30', '--', 'bash', '--norc', '--noprofile'],
                            cwd=play, env=shell_env, stdout=open(f'{run}/terminal.log', 'w'), stderr=subprocess.STDOUT)
with open(f'{run}/pids', 'a') as pids:
    pids.write(f'{terminal.pid} gnome-terminal\n')
subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--class', 'gnome-terminal', 'windowactivate', '--sync'],
               check=True, timeout=60)
log.wait_quiet()

def play_session():
    keys.line('kestro --accessible', 'command typed, Enter: the splash and the first menu')
    heard.play_a_game(keys)
    # After the board's answer, its line end is left for the next pause: the board comes last.
    keys.key('5', '5: the score board')
    keys.line('2', '2, Enter: keep the records')
    keys.key('3', '3: exit')


sys.exit(heard.play_and_check(keys, play_session, heard.check_terminal))
