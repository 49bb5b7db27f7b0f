"""What a real screen reader was heard to say: speech-dispatcher's log read back as messages (the
text, when it was queued, begun, ended or cancelled), real keys typed with xdotool and marked,
each followed by a wait for the game's answer to it, and the checks a blind player's hearing
needs: the order, nothing lost, no art."""
import bisect
import html
import os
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
# A log entry starts with its time stamp at a line's start; its text may span lines.
ENTRY = re.compile(rb'^\[(\w{3} \w{3} +\d+ [\d:]+ \d{4} : \d+)\] ', re.M)


def stamp_seconds(stamp):  # "Mon Jan  4 11:10:38 2027 : 470841", in UTC (the desktop sets TZ)
    day, micro = stamp.rsplit(' : ', 1)
    when = datetime.strptime(' '.join(day.split()), '%a %b %d %H:%M:%S %Y').replace(tzinfo=timezone.utc)
    return when.timestamp() + int(micro) / 1e6


class WrongTurn(Exception):
    """The game is not where the player's keys expect it: every key after this one would be
    heard on the wrong screen, so the play stops here."""


class SpeechLog:
    """speech-dispatcher's log, read as it grows. What a key made it say is found by the log's
    length when the key was pressed, not by time stamps: speech-dispatcher takes a stamp's
    seconds and its microseconds from two clock reads, so in the first milliseconds of a
    second (or when it is held up between the two) a stamp shows the second before. Such a stamp
    is put right here from what is known to have come before it."""

    def __init__(self, path):
        self.path = path
        self.read_to, self.text, self.latest = 0, '', 0.0
        self.found, self.seconds = {}, {}
        self.seen_sizes, self.seen_times = [], []  # the log's length, and a moment before it was seen

    def size(self):
        """The log's length now; whatever is written from there on comes later than this call."""
        before = time.time()
        try:
            size = os.path.getsize(self.path)
        except FileNotFoundError:
            size = 0
        self.seen_sizes.append(size)
        self.seen_times.append(before)
        return size

    def _stamp(self, stamp, at):
        """An entry's time, never before the entry ahead of it nor before a moment the log was
        seen shorter than where the entry starts."""
        day, micro = stamp.rsplit(' : ', 1)
        if day not in self.seconds:
            self.seconds[day] = stamp_seconds(day + ' : 0')
        when = self.seconds[day] + int(micro) / 1e6
        seen = bisect.bisect_right(self.seen_sizes, at)
        earliest = max(self.latest, self.seen_times[seen - 1] if seen else 0.0)
        if when < earliest - 0.5:
            when += 1.0
        self.latest = max(self.latest, when)
        return when

    def _read(self):
        with open(self.path, 'rb') as log:
            log.seek(self.read_to)
            new = log.read()
        new = new[:new.rfind(b'\n') + 1]  # whole lines only
        starts = list(ENTRY.finditer(new))
        for n, start in enumerate(starts):
            end = starts[n + 1].start() if n + 1 < len(starts) else len(new)
            at = self.read_to + start.start()
            self._entry(start[1].decode(), new[start.end():end].decode('utf-8', 'replace'), at)
        # The last entry may still grow by lines: it is read again next time (reading it twice
        # changes nothing).
        if starts:
            self.read_to += starts[-1].start()

    def _entry(self, stamp, rest, at):
        when = self._stamp(stamp, at)
        if (said := re.search(r'Queueing message \|(.*)\| with priority', rest, re.S)):
            self.text = html.unescape(re.sub(r'<[^>]+>', '', said[1]))
        elif (said := re.search(r'DATA:\|(?:CHAR|KEY) (.*)', rest)):
            self.text = said[1].strip()
        elif (reply := re.search(r'REPLY:\|(225|701|702|703)-(\d+)', rest)):
            code, ident = reply[1], int(reply[2])
            if code == QUEUED:
                kind = 'key' if KEY_ECHO.match(self.text) else 'text'
                self.found.setdefault(ident, {
                    'text': ' / '.join(l.strip() for l in self.text.split('\n') if l.strip()),
                    'kind': kind, 'queued': when, 'at': at})
            elif ident in self.found:
                self.found[ident].setdefault(code, when)

    def messages(self):
        """The messages speech-dispatcher was asked to say, in the order queued, each with where
        in the log it was queued ('at'). A key that Orca echoes as it is typed is a message too:
        kind 'key'."""
        if os.path.exists(self.path):
            self._read()
        return [self.found[i] for i in sorted(self.found)]

    def wait_quiet(self, most=25.0):
        """Until every message queued has ended or been cancelled and nothing new came for 1.5 s."""
        start, size, still = time.time(), -1, 0.0
        while time.time() - start < most:
            time.sleep(0.25)
            now = self.size()
            still = still + 0.25 if now == size else 0.0
            size = now
            if still >= 1.5:
                said = self.messages()
                if not said or ENDED in said[-1] or CANCELLED in said[-1]:
                    return


def words_for(expected, label):
    """The words expected after the key of this label: those of the first name it starts with."""
    return next((words for name, words in expected.items() if label.startswith(name)), None)


def in_order_pattern(words):
    return re.compile('.*?'.join(map(re.escape, words)), re.S)


class Keys:
    """Real key presses, each marked with its time and the log's length, then a wait until the
    game's answer to it was heard and all was said."""

    def __init__(self, path, log, expected):
        self.path, self.log, self.expected = path, log, expected
        self.marks, self.pressed = [], []  # marks: (time, the log's length, label)
        self.typed = []  # what each key's line typed before it

    def now(self):
        return time.time(), self.log.size()

    def mark(self, label, since=None, typed=''):
        """A key pressed now; what is queued from since on (its line's first character typed) is
        what it made the game say."""
        when, at = since or self.now()
        pressed = time.time()
        self.marks.append((when, at, label))
        self.pressed.append(pressed)
        self.typed.append(typed)
        with open(self.path, 'a') as out:
            out.write(f'{int(when * 1000)}\t{int(pressed * 1000)}\t{at}\t{label}\n')

    @staticmethod
    def _games(said, typed):
        """The messages that are no key echo. On a busy desktop Orca reads characters typed
        together as a piece of text, not one by one: those pieces of the line typed are echoes too."""
        return [m for m in said if m['kind'] == 'text' and not (typed and m['text'] and m['text'] in typed)]

    def _heard_since(self, at):
        return [m['text'] for m in self._games(self.log.messages(), self.typed[-1]) if m['at'] >= at]

    def wait_for(self, answer, label, at, most=30.0):
        """Until the game's words matching answer were queued after the key; a wrong turn if not."""
        start = time.time()
        while not answer.search(' / '.join(self._heard_since(at))):
            if time.time() - start > most:
                raise WrongTurn(f'{label}: the answer to this key ({answer.pattern!r}) not heard within '
                                f'{most:.0f} s; heard: {self._heard_since(at)}')
            time.sleep(0.25)

    def key(self, keysym, label, since=None, answer=None, typed=''):
        """Presses the key, waits for its answer (the expected words of its label, unless given),
        then until all is said; returns what the game said after it."""
        self.mark(label, since, typed)
        at = self.marks[-1][1]
        subprocess.run(['xdotool', 'key', keysym], check=True)
        words = words_for(self.expected, label)
        if answer is None and words:
            answer = in_order_pattern(words)
        if answer is not None:
            self.wait_for(answer, label, at)
        self.log.wait_quiet()
        return ' / '.join(self._heard_since(at))

    def line(self, text, label, answer=None):
        since = self.now()
        subprocess.run(['xdotool', 'type', '--delay', '150', text], check=True)
        return self.key('Return', label, since, answer, text)

    def heard(self):
        """Per key: its label, its time, and the game's messages queued after it until the next."""
        said = self.log.messages()
        out = []
        for n, (when, at, label) in enumerate(self.marks):
            until = self.marks[n + 1][1] if n + 1 < len(self.marks) else float('inf')
            out.append((label, when, self._games([m for m in said if at <= m['at'] < until], self.typed[n])))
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
        out = ''
        if first:
            out += (f'\nfirst words after a key: at most {max(first):.2f} s, mean {sum(first) / len(first):.2f} s'
                    f' ({len(first)} keys)')
        if menus:
            out += f'\nthe main menu heard whole in {min(menus):.2f} to {max(menus):.2f} s ({len(menus)} times)'
        return out


def in_order(words, texts):
    """Whether every one of words is said, one after the other, in the texts given."""
    return in_order_pattern(words).search(' / '.join(texts)) is not None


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
# The terminal build: the first menu heard after the command's Enter.
TERMINAL_HEARD_AFTER = {'command typed': ['KESTRO', 'guess the number'] + MENU, **HEARD_AFTER}
# The page: switched on, the reader support tells the screen showing.
PAGE_HEARD_AFTER = {'Space: reader support on': MENU, **HEARD_AFTER}


def check(keys, art, unchecked=()):
    """The problems heard: expected words not in order, something said twice, art, a message
    never heard. Orca's own words after the keys labelled unchecked are checked for order only."""
    problems = []
    heard = keys.heard()
    for label, _, said in heard:
        texts = [m['text'] for m in said]
        words = words_for(keys.expected, label)
        if words and not in_order(words, texts):
            problems.append(f'{label}: not heard in this order: {words}; heard: {texts}')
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
    return check(keys, ART_OR_BAR)


def check_page(keys):
    """No "|" of the game told at all. What Orca says of the page's own controls (before the
    switch is on) is not the game's, and what it reads as the page loads varies from run to run:
    both are left out."""
    return check(keys, ART_OR_BAR, unchecked=('page opened', 'Shift+Tab'))


def play_a_game(keys):
    """The keys of one English easy game, as a player who hears the hints plays it: a guess out of
    range twice (the same hint must be heard twice), then halving on the hint heard with the
    next attempt's number; the win's Enter, the nick, About. A hint that is not heard, or hints
    that leave no number, are a wrong turn."""
    keys.key('2', '2: English')
    keys.key('1', '1: easy')
    keys.line('0', 'guess 0')
    keys.line('0', 'guess 0 again: the same hint once more')
    low, high, attempt = 1, 100, 3
    for _ in range(7):  # halving finds any of 100 numbers in 7 guesses
        guess, attempt = (low + high) // 2, attempt + 1
        prompt = f"It's your {attempt} attempt"
        said = keys.line(str(guess), f'guess {guess}', answer=re.compile(re.escape(prompt) + '|SUPER'))
        if 'SUPER' in said:
            break
        hint = said[:said.find(prompt)]
        if 'too much' in hint and 'not enough' not in hint:
            high = guess - 1
        elif 'not enough' in hint and 'too much' not in hint:
            low = guess + 1
        else:
            raise WrongTurn(f'guess {guess}: no single hint heard before {prompt!r}: {said!r}')
        if low > high:
            raise WrongTurn(f'guess {guess}: the hints heard leave no number between 1 and 100')
    else:
        raise WrongTurn('no win heard after 7 guesses halving on the hints')
    keys.key('Return', 'Enter after the win')
    keys.line('Bob', 'nick Bob, Enter')
    keys.key('Return', 'Enter back to the menu')
    keys.key('4', '4: About')
    keys.key('Return', 'Enter back to the menu')


def play_and_check(keys, play, check):
    """Plays, checks what was heard and prints the report; the exit status. A wrong turn stops
    the play at once and is the one problem told."""
    try:
        play()
    except WrongTurn as turn:
        return report(keys, [f'a wrong turn, the play stopped: {turn}'])
    return report(keys, check(keys))


def report(keys, problems):
    """Prints the transcript, the figures and the problems; the exit status."""
    print(keys.transcript())
    print(keys.figures())
    if problems:
        print('\nNOT HEARD AS A BLIND PLAYER MUST HEAR IT:\n  ' + '\n  '.join(problems))
        return 1
    print('\nheard as it should be')
    return 0
