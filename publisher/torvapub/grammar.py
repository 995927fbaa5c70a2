"""The configuration grammar table (config_grammar.json) and the readings the
checker builds on it: the expression parser and the atoi rule. The installer's
own parser is tested against the same table."""

import json
import os

TABLE_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "config_grammar.json")

_table = None


def table():
    global _table
    if _table is None:
        with open(TABLE_PATH, encoding="utf-8") as f:
            _table = json.load(f)
    return _table


def atoi(text):
    """The installer's reading of an integer attribute: leading white space, a
    sign, the digits up to the first other character, wrapping at 32 bits."""
    i = 0
    while i < len(text) and (text[i] == " " or "\t" <= text[i] <= "\r"):
        i += 1
    negative = False
    if i < len(text) and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    value = 0
    while i < len(text) and "0" <= text[i] <= "9":
        value = (value * 10 + ord(text[i]) - 48) & 0xFFFFFFFF
        i += 1
    if negative:
        value = (-value) & 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def exact_integer(text):
    """True when the text is a plain decimal int32, which the installer reads as written."""
    body = text[1:] if text.startswith("-") else text
    if not body or not all("0" <= c <= "9" for c in body):
        return False
    return -(1 << 31) <= int(text) < (1 << 31)


def load_time_ok(text):
    """The installer's load-time test: its alphabet, balanced parentheses, no
    digit run longer than it reads."""
    e = table()["expression"]
    alphabet = e["and"] + e["or"] + e["not"] + e["open"] + e["close"] + e["digits"]
    if any(c not in alphabet for c in text):
        return False
    if text.count(e["open"]) != text.count(e["close"]):
        return False
    run = 0
    for c in text:
        run = run + 1 if c in e["digits"] else 0
        if run > e["max_digit_run"]:
            return False
    return True


class ExpressionError(Exception):
    """A fault of an expression, with the 0-based column where it shows."""

    def __init__(self, message, column):
        super().__init__(message)
        self.column = column


class Expression:
    """An expression read by the strict grammar: `|` of `&` of optionally
    negated references and parenthesised groups. Everything this accepts the
    installer evaluates with the usual meaning ("~" before "&" before "|").

    condition: the expression is over check items, where the installer's "~"
    negates only the next reference, so "~" must stand directly before a number
    and only once."""

    def __init__(self, text, condition=False):
        self.text = text
        self.condition = condition
        self.numbers = []  # (number, column) in text order
        e = table()["expression"]
        self.ops = e
        self.pos = 0
        if not text:
            self.tree = None
            return
        self.tree = self._or()
        if self.pos != len(text):
            c = text[self.pos]
            if c == e["close"]:
                raise ExpressionError("')' without a matching '('", self.pos)
            raise ExpressionError("unexpected %r" % c, self.pos)

    def _peek(self):
        return self.text[self.pos] if self.pos < len(self.text) else ""

    def _or(self):
        items = [self._and()]
        while self._peek() == self.ops["or"]:
            self.pos += 1
            items.append(self._and())
        return ("or", items) if len(items) > 1 else items[0]

    def _and(self):
        items = [self._unary()]
        while self._peek() == self.ops["and"]:
            self.pos += 1
            items.append(self._unary())
        return ("and", items) if len(items) > 1 else items[0]

    def _unary(self):
        nots = 0
        start = self.pos
        while self._peek() == self.ops["not"]:
            nots += 1
            self.pos += 1
        if self.condition and nots:
            if nots > 1:
                raise ExpressionError("'~~' in a condition reads as one '~': the installer "
                                      "negates a check item once", start)
            if self._peek() == self.ops["open"]:
                raise ExpressionError("'~(' in a condition negates only the first check item "
                                      "inside the group, not the group", start)
        node = self._primary()
        return ("not", node) if nots % 2 else node

    def _primary(self):
        c = self._peek()
        digits = self.ops["digits"]
        if c == self.ops["open"]:
            open_at = self.pos
            self.pos += 1
            if self._peek() == self.ops["close"]:
                raise ExpressionError("empty '()'", open_at)
            node = self._or()
            if self._peek() != self.ops["close"]:
                raise ExpressionError("'(' is never closed", open_at)
            self.pos += 1
            return node
        if c and c in digits:
            start = self.pos
            while self._peek() and self._peek() in digits:
                self.pos += 1
            run = self.text[start:self.pos]
            if len(run) > self.ops["max_digit_run"]:
                raise ExpressionError("a number of more than %d digits" % self.ops["max_digit_run"],
                                      start)
            number = atoi(run)
            self.numbers.append((number, start))
            return ("ref", number)
        if not c:
            raise ExpressionError("the expression ends where a number or '(' is expected",
                                  self.pos)
        raise ExpressionError("%r where a number or '(' is expected" % c, self.pos)

    def evaluate(self, value_of):
        """The value with `value_of(number)` for each reference; True for an empty text."""
        def walk(node):
            kind = node[0]
            if kind == "ref":
                return bool(value_of(node[1]))
            if kind == "not":
                return not walk(node[1])
            values = [walk(n) for n in node[1]]
            return all(values) if kind == "and" else any(values)
        return True if self.tree is None else walk(self.tree)
