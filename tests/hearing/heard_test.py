"""The hearing stage's own checks, without a desktop: speech-dispatcher's log read back as it grows,
its stamps put right, what a key made the game say found by the log's length at the key, and
a player who stops at once when the game's answer is not what the keys expect.
python3 -m unittest heard_test (from this folder)"""
import os
import re
import tempfile
import unittest

import heard

DAY = 'Mon Jan  4 15:26:'  # a log's minute; each entry's stamp is its second and microseconds


def queued(second, micro, ident, text):
    """speech-dispatcher's entries for a message queued: its text, then the reply with its id."""
    return (f'[{DAY}{second:02d} 2027 : {micro}] speechd:     Queueing message |<speak><mark name="0:1"/>'
            f'{text}</speak>| with priority 2\n'
            f'[{DAY}{second:02d} 2027 : {micro + 5}] speechd:     16:REPLY:|225-{ident}\n'
            '225 OK MESSAGE QUEUED\n|\n')


def reply(second, micro, code, ident):
    return f'[{DAY}{second:02d} 2027 : {micro}] speechd:     16:REPLY:|{code}-{ident}\n{code}-1\n{code} END\n|\n'


def noise(second, micro):
    return f'[{DAY}{second:02d} 2027 : {micro}] speechd:     speak_queue Sent to audio.\n'


def at(second, micro):
    return heard.stamp_seconds(f'{DAY}{second:02d} 2027 : {micro}')


class LogFixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, 'speech-dispatcher.log')
        open(self.path, 'w').close()
        self.log = heard.SpeechLog(self.path)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, text):
        with open(self.path, 'a') as log:
            log.write(text)


class StampsPutRight(LogFixture):
    def test_a_stamp_read_a_second_late_after_an_entry_just_before_it(self):
        # The answer's entries come 5 ms after the previous one, but show the second before.
        self.write(noise(28, 998000) + queued(28, 3000, 1, 'Its too much!'))
        self.assertAlmostEqual(self.log.messages()[0]['queued'], at(29, 3005), places=5)

    def test_a_stamp_read_a_second_late_after_a_quiet_log(self):
        # Nothing ahead of it to tell: the log seen shorter at a moment after the stamp does.
        self.write(noise(20, 500000))
        self.log.seen_sizes, self.log.seen_times = [os.path.getsize(self.path)], [at(29, 1000)]
        self.write(queued(28, 3000, 1, 'Its too much!'))
        self.assertAlmostEqual(self.log.messages()[0]['queued'], at(29, 3005), places=5)

    def test_stamps_in_order_are_kept(self):
        for second, micro in [(28, 999990), (29, 0), (29, 3000), (30, 999000)]:
            self.write(noise(second, micro))
        self.write(queued(31, 1000, 1, 'Its too much!') + reply(31, 500000, heard.BEGUN, 1))
        [message] = self.log.messages()
        self.assertEqual((message['queued'], message[heard.BEGUN]), (at(31, 1005), at(31, 500000)))


class ReadAsItGrows(LogFixture):
    def test_any_cut_reads_as_the_whole(self):
        whole = (queued(10, 100, 1, '7') + reply(10, 200, heard.BEGUN, 1) + reply(10, 300, heard.CANCELLED, 1)
                 + queued(10, 400, 2, 'Its too much!\nI thought a number between 1 to 100') + noise(10, 500)
                 + reply(10, 600, heard.BEGUN, 2) + reply(18, 700, heard.ENDED, 2))
        self.write(whole)
        expected = heard.SpeechLog(self.path).messages()
        self.assertEqual([(m['text'], m['kind']) for m in expected],
                         [('7', 'key'), ('Its too much! / I thought a number between 1 to 100', 'text')])
        for cut in range(0, len(whole), 7):
            with self.subTest(cut=cut):
                open(self.path, 'w').close()
                log = heard.SpeechLog(self.path)
                self.write(whole[:cut])
                log.messages()
                self.write(whole[cut:])
                self.assertEqual(log.messages(), expected)


class WhatAKeyMadeSaid(LogFixture):
    def test_by_the_logs_length_at_the_key_not_by_the_stamp(self):
        # The failed run: the answer to the second guess shows a stamp before that guess's key.
        keys = heard.Keys(os.path.join(self.folder.name, 'keys.tsv'), self.log, heard.TERMINAL_HEARD_AFTER)
        self.write(queued(18, 617000, 5, "Its too much! (It's your 5 attempt)") + reply(27, 115000, heard.ENDED, 5))
        keys.mark('guess 75', since=(at(18, 438000), 0), typed='75')
        keys.mark('guess 62', since=(at(28, 824000), os.path.getsize(self.path)), typed='62')
        # Nothing before it in the log, nor a moment the log was seen at, tells its stamp wrong.
        self.write(queued(28, 4000, 6, "Its too much! (It's your 6 attempt)"))
        said = {label: [m['text'] for m in messages] for label, _, messages in keys.heard()}
        self.assertEqual(said, {'guess 75': ["Its too much! (It's your 5 attempt)"],
                                'guess 62': ["Its too much! (It's your 6 attempt)"]})

    def test_pieces_of_the_line_typed_read_back_are_no_answer(self):
        keys = heard.Keys(os.path.join(self.folder.name, 'keys.tsv'), self.log, heard.TERMINAL_HEARD_AFTER)
        keys.mark('command typed', since=(at(13, 0), 0), typed='kestro --accessible')
        self.write(queued(13, 600000, 1, 'st') + queued(14, 370000, 2, 'o --acce') + queued(15, 40000, 3, 'le')
                   + queued(15, 70000, 4, 'return') + queued(15, 370000, 5, 'KESTRO') + queued(15, 400000, 6, 'o --x'))
        [(_, _, said)] = keys.heard()
        self.assertEqual([m['text'] for m in said], ['KESTRO', 'o --x'])

    def test_an_answer_not_heard_is_a_wrong_turn(self):
        keys = heard.Keys(os.path.join(self.folder.name, 'keys.tsv'), self.log, heard.TERMINAL_HEARD_AFTER)
        keys.mark('guess 62', since=(at(18, 0), 0), typed='62')
        self.write(queued(18, 617000, 5, "Its too much! (It's your 5 attempt)"))
        with self.assertRaisesRegex(heard.WrongTurn, r"guess 62: .*6 attempt.* not heard within 0 s; heard: \[\]"):
            keys.wait_for(re.compile("It's your 6 attempt"), 'guess 62', os.path.getsize(self.path), most=0)


class ScriptedKeys:
    """Keys that answer each guess from a table, as the game would for a secret."""

    def __init__(self, answers):
        self.answers, self.guesses = answers, []

    def key(self, keysym, label, since=None, answer=None):
        return ''

    def line(self, text, label, answer=None):
        if not label.startswith('guess ') or label.startswith('guess 0'):
            return ''
        self.guesses.append(int(text))
        said = self.answers(int(text), len(self.guesses) + 3)
        if answer is not None and not answer.search(said):
            raise heard.WrongTurn(f'{label}: not heard')
        return said


def game(secret):
    def answers(guess, attempt):
        if guess == secret:
            return f'SUPER!!! You win in {attempt - 1} attempt!!! / Press Enter'
        hint = 'Its too much!' if guess > secret else 'It is not enough dot dot dot'
        return f"{hint} / I thought a number between 1 to 100, guess what: (It's your {attempt} attempt)"
    return answers


class HalvingOnWhatWasHeard(unittest.TestCase):
    def test_every_secret_is_found(self):
        for secret in range(1, 101):
            keys = ScriptedKeys(game(secret))
            heard.play_a_game(keys)
            self.assertEqual(keys.guesses[-1], secret)
            self.assertLessEqual(len(keys.guesses), 7)

    def test_a_wrong_turn_stops_at_once(self):
        cases = [
            ('the previous answer heard again', lambda guess, attempt: game(52)(guess, attempt - 1 if guess == 62 else attempt),
             'guess 62: not heard'),
            ('no hint', lambda guess, attempt: f"I thought a number (It's your {attempt} attempt)",
             "guess 50: no single hint heard before \"It's your 4 attempt\""),
            ('hints that leave no number', game(101), 'guess 100: the hints heard leave no number'),
        ]
        for name, answers, problem in cases:
            with self.subTest(name):
                keys = ScriptedKeys(answers)
                with self.assertRaisesRegex(heard.WrongTurn, re.escape(problem)):
                    heard.play_a_game(keys)


class WordsInOrder(unittest.TestCase):
    def test_each_word_after_the_one_before(self):
        cases = [
            ('in order across messages', ['MENU', '1 POLSKI'], ['MENU / SELECT', '1 POLSKI'], True),
            ('out of order', ['1 POLSKI', 'MENU'], ['MENU / SELECT', '1 POLSKI'], False),
            ('a word twice needs it said twice', ['MENU', 'MENU'], ['MENU / SELECT'], False),
            ('a word missing', ['MENU', '5 SCORES'], ['MENU / SELECT'], False),
            ('a pattern character taken as it is', ['SAVE?'], ['REMOVE SAVE'], False),
        ]
        for name, words, texts, expected in cases:
            with self.subTest(name):
                self.assertEqual(heard.in_order(words, texts), expected)


if __name__ == '__main__':
    unittest.main()
