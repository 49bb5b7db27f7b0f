"""What a real screen reader was heard to say: speech-dispatcher's log read back as messages (the
text, when it was queued, begun, ended or cancelled), real keys typed with xdotool and marked,
and the checks a blind player's hearing needs: the order, nothing lost, no art."""
import html
import re
import subprocess
import time
from datetime import datetime, timezone

# speech-dispatcher's replies to a message: queued (225, with the new message's id), begun,
# ended, cancelled.
QUEUED, BEGUN, ENDED, CANCELLED = '225', '701', '702', '703'
# Box art and clues that are no words: rules, box sides, the clues' leftovers.
# What Orca says of a key as it is typed: a character, a digit, a key's name.
KEY_ECHO = re.compile(r'^\s*(\S|\d+|return|left shift|space|dash|tab)\s*$', re.I)
ART = re.compile(r'==|--|\|\||~~|\d/\d|eggs!|good!')


def stamp_seconds(stamp):  # "Mon Jan  4 11:10:38 2027 : 470841", in UTC (the desktop sets TZ)
    day, micro = stamp.rsplit(' : ', 1)
    when = datetime.strptime(' '.join(day.split()), '%a %b %d %H:%M:%S %Y').replace(tzinfo=timezone.utc)
    return when.timestamp() + int(micro) / 1e6


class SpeechLog:
    def __init__(self, path):
        self.path = path

    def messages(self):
        """The messages speech-dispatcher was asked to say, in the order queued. A key that Orca
        echoes as it is typed is a message too: kind 'key'."""
        found, text = {}, ''
        with open(self.path, encoding='utf-8', errors='replace') as log:
            # An entry starts with its time stamp; a message's text may span lines.
            entries = re.split(r'^\[(\w{3} \w{3} +\d+ [\d:]+ \d{4} : \d+)\] ', log.read(), flags=re.M)
        for stamp, rest in zip(entries[1::2], entries[2::2]):
            if (said := re.search(r'Queueing message \|(.*)\| with priority', rest, re.S)):
                text = html.unescape(re.sub(r'<[^>]+>', '', said[1]))
            elif (said := re.search(r'DATA:\|(?:CHAR|KEY) (.*)', rest)):
                text = said[1].strip()
            elif (reply := re.search(r'REPLY:\|(225|701|702|703)-(\d+)', rest)):
                code, ident = reply[1], int(reply[2])
                if code == QUEUED:
                    kind = 'key' if KEY_ECHO.match(text) else 'text'
                    found[ident] = {'text': ' / '.join(l.strip() for l in text.split('\n') if l.strip()),
                                    'kind': kind, 'queued': stamp_seconds(stamp)}
                elif ident in found:
                    found[ident].setdefault(code, stamp_seconds(stamp))
        return [found[i] for i in sorted(found)]

    def wait_quiet(self, most=25.0):
        """Until every message queued has ended or been cancelled and nothing new came for 1.5 s."""
        start, size, still = time.time(), -1, 0.0
        while time.time() - start < most:
            time.sleep(0.25)
            try:
                now = len(open(self.path, 'rb').read())
            except FileNotFoundError:
                continue
            still = still + 0.25 if now == size else 0.0
            size = now
            if still >= 1.5:
                said = self.messages()
                if not said or ENDED in said[-1] or CANCELLED in said[-1]:
                    return


class Keys:
    """Real key presses, each marked with its time, then a wait until all was said."""

    def __init__(self, path, log):
        self.path, self.log, self.marks, self.pressed = path, log, [], []

    def mark(self, label, since=None):
        """A key pressed now; what is said from since on (its line's first character typed) is
        what it made the game say."""
        now = time.time()
        self.marks.append((now if since is None else since, label))
        self.pressed.append(now)
        with open(self.path, 'a') as out:
            out.write(f'{int(self.marks[-1][0] * 1000)}\t{int(now * 1000)}\t{label}\n')

    def _heard_since(self, moment):
        return ' / '.join(m['text'] for m in self.log.messages() if m['queued'] >= moment and m['kind'] == 'text')

    def key(self, keysym, label, since=None):
        self.mark(label, since)
        subprocess.run(['xdotool', 'key', keysym], check=True)
        self.log.wait_quiet()
        return self._heard_since(self.marks[-1][0])

    def line(self, text, label):
        since = time.time()
        subprocess.run(['xdotool', 'type', '--delay', '150', text], check=True)
        return self.key('Return', label, since)

    def heard(self):
        """Per key: its label, its time, and the game's messages queued after it until the next."""
        said = [m for m in self.log.messages() if m['kind'] == 'text']
        out = []
        for n, (when, label) in enumerate(self.marks):
            until = self.marks[n + 1][0] if n + 1 < len(self.marks) else float('inf')
            out.append((label, when, [m for m in said if when <= m['queued'] < until]))
        return out

    def transcript(self):
        lines = []
        for label, when, said in self.heard():
            lines.append(f'\n== {label}')
            for m in said:
                if BEGUN in m and ENDED in m:
                    how = f'heard from +{m[BEGUN] - when:.2f} to +{m[ENDED] - when:.2f} s'
                elif CANCELLED in m:
                    how = 'CUT' if BEGUN in m else 'NEVER HEARD'
                else:
                    how = 'not ended'
                lines.append(f'  +{m["queued"] - when:6.2f} s  {m["text"]!r}  [{how}]')
        return '\n'.join(lines)

    def figures(self):
        """The first words' delay after each key (a line's Enter), and how long the main menu
        takes to hear."""
        first, menus = [], []
        for (label, _, said), pressed in zip(self.heard(), self.pressed):
            begun = [m[BEGUN] for m in said if BEGUN in m]
            if begun:
                first.append(min(begun) - pressed)
            menus += [m[ENDED] - m[BEGUN] for m in said if m['text'].startswith('MENU / SELECT') and ENDED in m]
        return (f'\nfirst words after a key: at most {max(first):.2f} s, mean {sum(first) / len(first):.2f} s'
                f' ({len(first)} keys)\nthe main menu heard whole in {min(menus):.2f} to {max(menus):.2f} s'
                f' ({len(menus)} times)')


def in_order(words, texts):
    """Whether every one of words is said, one after the other, in the texts given."""
    said = ' / '.join(texts)
    at = 0
    for word in words:
        found = said.find(word, at)
        if found < 0:
            return False
        at = found + len(word)
    return True


MENU = ['MENU', 'SELECT', 'WYBIERZ', '1 POLSKI', '2 ENGLISH', '3 EXIT', '4 ABOUT', '5 SCORES']
PROMPT = "I thought a number between 1 to 100"
# What each key must be followed by, in this order: by the start of its label.
HEARD_AFTER = {
    '2: English': ['CHOICE OF DIFFICULTY LEVEL', '1 EASY', '2 HARD', '3 EXIT', '4 POWROT', 'RETURN'],
    '1: easy': [PROMPT, "It's your 1 attempt"],
    'guess 0 again': ['Wrong scope!', "It's your 3 attempt"],
    'guess 0': ['Wrong scope!', "It's your 2 attempt"],
    'Enter after the win': ['SCORE:', 'Your nick is:'],
    'nick Bob': ['Press Enter'],
    'Enter back to the menu': MENU,
    '4: About': ['KESTRO team', 'Press Enter'],
    '5: the score board': ['Bob:', 'MENU', 'REMOVE SAVE?', '1 YES', '2 NO', 'Type the number and press Enter'],
    '2, Enter': MENU,
    '3: exit': ['Wylaczanie programu'],
}


def check(keys, expected, art, unchecked=()):
    """The problems heard: expected words not in order, something said twice, art, a message
    never heard. Orca's own words after the keys labelled unchecked are checked for order only."""
    problems = []
    heard = keys.heard()
    for label, _, said in heard:
        texts = [m['text'] for m in said]
        for name, words in expected.items():
            if label.startswith(name):
                if not in_order(words, texts):
                    problems.append(f'{label}: not heard in this order: {words}; heard: {texts}')
                break
        if any(label.startswith(name) for name in unchecked):
            continue
        if len(set(texts)) < len(texts):
            problems.append(f'{label}: said twice: {texts}')
        for m in said:
            if art.search(m['text']):
                problems.append(f'{label}: art spoken: {m["text"]!r}')
            if CANCELLED in m and BEGUN not in m:
                problems.append(f'{label}: never heard (cancelled in the queue): {m["text"]!r}')
    wins = [texts for label, _, said in heard if label.startswith('guess ')
            for texts in [[m['text'] for m in said]] if any('SUPER' in t for t in texts)]
    if not wins or not in_order(['SUPER', 'Press Enter'], wins[0]):
        problems.append(f'the win and its wait for Enter not heard: {wins}')
    return problems


# Neither the page nor the accessible mode tells the "|" between a line's two languages.
ART_OR_BAR = re.compile(ART.pattern + r'|\|')


def check_terminal(keys):
    """The terminal build: the first menu heard after the command's Enter."""
    first = {'command typed': ['KESTRO', 'guess the number'] + MENU}
    return check(keys, {**first, **HEARD_AFTER}, ART_OR_BAR)


def check_page(keys):
    """The page: switched on, the reader support tells the screen showing; no "|" of the game
    told at all. What Orca says of the page's own controls (before the switch is on) is not the
    game's, and what it reads as the page loads varies from run to run: both are left out."""
    first = {'Space: reader support on': MENU}
    return check(keys, {**first, **HEARD_AFTER}, ART_OR_BAR,
                 unchecked=('page opened', 'Shift+Tab'))


def play_a_game(keys):
    """The keys of one English easy game, as a player who hears the hints plays it: a guess out of
    range twice (the same hint must be heard twice), then halving on what was heard; the win's
    Enter, the nick, About."""
    keys.key('2', '2: English')
    keys.key('1', '1: easy')
    keys.line('0', 'guess 0')
    keys.line('0', 'guess 0 again: the same hint once more')
    low, high = 1, 100
    for _ in range(10):
        guess = (low + high) // 2
        said = keys.line(str(guess), f'guess {guess}')
        if 'SUPER' in said:
            break
        if 'too much' in said:
            high = guess - 1
        else:
            low = guess + 1
    keys.key('Return', 'Enter after the win')
    keys.line('Bob', 'nick Bob, Enter')
    keys.key('Return', 'Enter back to the menu')
    keys.key('4', '4: About')
    keys.key('Return', 'Enter back to the menu')


def report(keys, problems):
    """Prints the transcript, the figures and the problems; the exit status."""
    print(keys.transcript())
    print(keys.figures())
    if problems:
        print('\nNOT HEARD AS A BLIND PLAYER MUST HEAR IT:\n  ' + '\n  '.join(problems))
        return 1
    print('\nheard as it should be')
    return 0
