"""Validation of an install configuration as the installer reads it: the
document grammar, every expression by the strict grammar, the check leaves'
kinds and attributes, the packet fields and the nodes' validity rules. The
rules come from config_grammar.json; faults are reported as (line, message)."""

import re
import xml.parsers.expat
from urllib.parse import urlsplit

from torvapub import grammar
from torvapub.errors import PublishError


class Node:
    """One element with its attributes and the line where it starts."""

    def __init__(self, name, attrs, line, parent):
        self.name = name
        self.attrs = attrs
        self.line = line
        self.parent = parent
        self.children = []

    def path(self):
        names = []
        node = self
        while node:
            names.append(node.name)
            node = node.parent
        return "/".join(reversed(names))

    def first(self, name):
        return next((c for c in self.children if c.name == name), None)

    def all(self, name):
        return [c for c in self.children if c.name == name]


def parse_xml(data):
    """The element tree of `data` (bytes, read as UTF-8); raises (line, message)."""
    parser = xml.parsers.expat.ParserCreate("UTF-8")
    top = []
    stack = []

    def start(name, attrs):
        node = Node(name, attrs, parser.CurrentLineNumber, stack[-1] if stack else None)
        (stack[-1].children if stack else top).append(node)
        stack.append(node)

    def end(name):
        stack.pop()

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    try:
        parser.Parse(data, True)
    except xml.parsers.expat.ExpatError as e:
        raise ValueError(e.lineno, "not well-formed XML: %s" % xml.parsers.expat.ErrorString(e.code))
    if not top:
        raise ValueError(1, "no element in the document")
    return top[0]


class Report:
    def __init__(self):
        self.faults = []  # (line, message)
        self.summary = []

    def fault(self, line, message):
        self.faults.append((line, message))


class Checker:
    def __init__(self, report):
        self.t = grammar.table()
        self.r = report
        self.elements = {e["path"]: e for e in self.t["elements"]}
        self.modes = {m["mode"]: m for m in self.t["leaf_modes"]}

    # ---- attributes ----

    def known_attributes(self, node, allowed):
        for name in node.attrs:
            if name not in allowed:
                similar = [a for a in allowed if a.lower() == name.lower()]
                hint = " (names are case-sensitive: %s?)" % similar[0] if similar else ""
                self.r.fault(node.line, "<%s> attribute %s is unknown to the installer and ignored%s"
                             % (node.name, name, hint))

    def integer(self, node, name, low=None, required=False):
        """The attribute's value as the installer reads it; faults for text it misreads."""
        text = node.attrs.get(name)
        if text is None:
            if required:
                self.r.fault(node.line, "<%s> lacks the attribute %s" % (node.name, name))
            return 0
        if not grammar.exact_integer(text):
            self.r.fault(node.line, "<%s> %s=\"%s\" is not a plain integer: the installer reads "
                         "it as %d" % (node.name, name, text, grammar.atoi(text)))
            return grammar.atoi(text)
        value = int(text)
        if low is not None and value < low:
            self.r.fault(node.line, "<%s> %s=%d must be at least %d" % (node.name, name, value, low))
        return value

    def element_attributes(self, node):
        """Required and typed attributes of a grammar element; returns their values."""
        spec = self.elements[node.path()]
        self.known_attributes(node, [a["name"] for a in spec["attributes"]])
        values = {}
        for a in spec["attributes"]:
            name = a["name"]
            if a["type"] == "integer":
                values[name] = self.integer(node, name, a.get("min"), a["required"])
                continue
            text = node.attrs.get(name)
            if text is None and a["required"]:
                self.r.fault(node.line, "<%s> lacks the attribute %s" % (node.name, name))
            values[name] = text
        return values

    # ---- expressions ----

    def expression(self, node, name, text, defined, what, condition):
        """Parses `text`; every number must be among `defined`. None when faulty."""
        where = "<%s> %s=\"%s\"" % (node.name, name, text)
        if not grammar.load_time_ok(text):
            bad = next((c for c in text if not re.match(r"[0-9&|~()]", c)), None)
            why = ("holds %r, outside the expression alphabet" % bad if bad is not None else
                   "has unbalanced parentheses" if text.count("(") != text.count(")") else
                   "holds a number of more than %d digits"
                   % self.t["expression"]["max_digit_run"])
            self.r.fault(node.line, "%s %s" % (where, why))
            return None
        try:
            expr = grammar.Expression(text, condition=condition)
        except grammar.ExpressionError as e:
            self.r.fault(node.line, "%s: %s (column %d)" % (where, e, e.column + 1))
            return None
        for number, column in expr.numbers:
            if number not in defined:
                self.r.fault(node.line, "%s names %s %d, which is not defined" % (where, what, number))
        return expr

    # ---- the document ----

    def check(self, root):
        if root.name != "root":
            self.r.fault(root.line, "the first element is <%s>, not <root>" % root.name)
            return
        for path in self.t["required_elements"]:
            parent, _, name = path.rpartition("/")
            holder = self.find(root, parent)
            if holder is None:
                continue
            found = holder.all(name)
            if not found:
                self.r.fault(holder.line, "<%s> lacks its <%s> element" % (holder.name, name))
            for extra in found[1:]:
                self.r.fault(extra.line, "a second <%s> is ignored by the installer" % name)
        check = root.first("check")
        items = self.check_items(check) if check is not None else {}
        condition = root.first("condition")
        if condition is not None:
            self.condition_items(condition, items)
        install = root.first("install")
        company = install.first("company") if install is not None else None
        if company is not None:
            self.company(company, items)
        for child in root.children:
            if child.name not in ("check", "install", "condition"):
                self.r.fault(child.line, "<%s> is unknown to the installer and ignored" % child.name)

    def find(self, root, path):
        node = root
        for name in path.split("/")[1:]:
            node = node.first(name) if node is not None else None
        return node

    def unknown_children(self, node, allowed):
        for child in node.children:
            if child.name not in allowed:
                self.r.fault(child.line, "<%s> inside <%s> is unknown to the installer and ignored"
                             % (child.name, node.name))

    def check_items(self, check):
        """{id: item node} of the check items the installer keeps."""
        self.unknown_children(check, ["item"])
        items = {}
        for item in check.all("item"):
            values = self.element_attributes(item)
            leaves = {}
            for leaf in item.children:
                if leaf.name != "leaf":
                    self.r.fault(leaf.line, "<%s> inside a check item is unknown to the installer"
                                 % leaf.name)
                    continue
                leaf_id = self.leaf(leaf)
                if leaf_id is not None:
                    if leaf_id in leaves:
                        self.r.fault(leaf.line, "leaf id %d is used twice in this check item "
                                     "(line %d): a reference to it would give two values"
                                     % (leaf_id, leaves[leaf_id].line))
                    leaves.setdefault(leaf_id, leaf)
            if values["value"] is not None:
                self.expression(item, "value", values["value"], leaves, "leaf", condition=False)
            if item.attrs.get("id") is not None:
                item_id = values["id"]
                if item_id in items:
                    self.r.fault(item.line, "check item id %d is defined twice (first on line %d)"
                                 % (item_id, items[item_id].line))
                items.setdefault(item_id, item)
        return items

    def leaf(self, leaf):
        """The leaf's id (None without one); a faulty leaf keeps its id, so that
        the references to it are not reported again."""
        leaf_id = self.integer(leaf, "id", required=True) if "id" in leaf.attrs else None
        if leaf_id is None:
            self.r.fault(leaf.line, "<leaf> lacks the attribute id")
        mode_text = leaf.attrs.get("mode")
        if mode_text is None:
            self.r.fault(leaf.line, "<leaf> lacks the attribute mode")
            return leaf_id
        mode = self.modes.get(mode_text.lower())
        if mode is None:
            self.r.fault(leaf.line, "<leaf> mode=\"%s\" is not a check kind the installer knows "
                         "(%s)" % (mode_text, ", ".join(sorted(self.modes))))
            return leaf_id
        attributes = dict(mode["attributes"])
        self.known_attributes(leaf, ["mode", "id"] + list(attributes))
        for name, kind in mode["attributes"]:
            if kind == "integer":
                self.integer(leaf, name, required=True)
                continue
            text = leaf.attrs.get(name)
            if text is None:
                self.r.fault(leaf.line, "<leaf mode=\"%s\"> lacks the attribute %s"
                             % (mode["mode"], name))
            elif kind == "mainkey" and text.lower() not in self.t["mainkeys"]:
                self.r.fault(leaf.line, "<leaf> mainkey=\"%s\" is none of %s"
                             % (text, ", ".join(self.t["mainkeys"])))
            elif kind == "kernelobject" and text.lower() not in self.t["kernel_object_types"]:
                self.r.fault(leaf.line, "<leaf> type=\"%s\" is none of %s"
                             % (text, ", ".join(self.t["kernel_object_types"])))
        return leaf_id

    def condition_items(self, condition, items):
        self.unknown_children(condition, ["item"])
        seen = {}
        for item in condition.all("item"):
            values = self.element_attributes(item)
            if values["expression"] is not None:
                self.expression(item, "expression", values["expression"], items, "check item",
                                condition=True)
            if "id" in item.attrs:
                if values["id"] in seen:
                    self.r.fault(item.line, "condition item id %d is defined twice (first on line "
                                 "%d): the installer keeps the first" % (values["id"], seen[values["id"]]))
                seen.setdefault(values["id"], item.line)

    def company(self, company, items):
        values = self.element_attributes(company)
        self.unknown_children(company, ["tryno"])
        trynos = company.all("tryno")
        if not trynos:
            self.r.fault(company.line, "<company> has no <tryno>: the installer refuses it")
        seen = {}
        for tryno in trynos:
            t = self.element_attributes(tryno)
            self.unknown_children(tryno, ["dlfile"])
            condition = t["condition"] or ""
            self.expression(tryno, "condition", condition, items, "check item", condition=True)
            dlfiles = tryno.all("dlfile")
            if not dlfiles:
                self.r.fault(tryno.line, "<tryno> has no <dlfile>: the installer drops it")
            names = [self.dlfile(d, items) for d in dlfiles]
            if t["id"] in seen:
                self.r.fault(tryno.line, "tryno id %d is defined twice (first on line %d): the "
                             "installer keeps the first" % (t["id"], seen[t["id"]]))
            seen.setdefault(t["id"], tryno.line)
            self.r.summary.append(
                "company %d version %d, tryno %d version %d: %d packet%s (%s), condition \"%s\", "
                "Interval %d" % (values["id"], values["version"], t["id"], t["version"], len(names),
                                 "" if len(names) == 1 else "s", ", ".join(names), condition,
                                 t["Interval"]))

    def dlfile(self, d, items):
        v = self.element_attributes(d)
        for name in ("url", "moduletype", "path", "downloadtype"):
            if v[name] is not None and not v[name]:
                self.r.fault(d.line, "<dlfile> %s is empty: the installer drops the entry" % name)
        url = v["url"]
        if url:
            parts = urlsplit(url)
            if parts.scheme.lower() not in self.t["url_schemes"] or not parts.netloc:
                self.r.fault(d.line, "<dlfile> url=\"%s\" is not an %s address"
                             % (url, " or ".join(self.t["url_schemes"])))
        md5 = v["md5"]
        if md5 is not None and not re.fullmatch(r"[0-9A-Fa-f]{32}", md5):
            self.r.fault(d.line, "<dlfile> md5=\"%s\" is not 32 hexadecimal digits (%d characters)"
                         % (md5, len(md5)))
        module = v["moduletype"]
        if module and module.lower() not in self.t["module_types"]:
            self.r.fault(d.line, "<dlfile> moduletype=\"%s\" is none of %s"
                         % (module, ", ".join(self.t["module_types"])))
        if module and module.lower() == "dll" and not v["funcname"]:
            self.r.fault(d.line, "<dlfile> of moduletype dll lacks its funcname")
        name = ""
        path = v["path"]
        if path:
            macros = re.findall(r"%[^%\\/]*%", path)
            unknown = [m for m in macros if m not in self.t["path_macros"]]
            if unknown:
                self.r.fault(d.line, "<dlfile> path=\"%s\" names %s, not a known path macro (%s)"
                             % (path, unknown[0], ", ".join(self.t["path_macros"])))
            elif not macros:
                self.r.fault(d.line, "<dlfile> path=\"%s\" starts from no path macro (%s)"
                             % (path, ", ".join(self.t["path_macros"])))
            name = re.split(r"[\\/]", path)[-1]
            if not name or name in (".", "..") or name in macros:
                self.r.fault(d.line, "<dlfile> path=\"%s\" does not end in a file name" % path)
        if v["condition"]:
            self.expression(d, "condition", v["condition"], items, "check item", condition=True)
        return "%s %s" % (name or "?", (module or "?").lower())


def check_bytes(data):
    """The report of a configuration document (bytes)."""
    report = Report()
    try:
        root = parse_xml(data)
    except ValueError as e:
        report.fault(*e.args)
        return report
    Checker(report).check(root)
    report.faults.sort(key=lambda f: f[0])
    return report


def read_source(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        raise PublishError("%s: no such file" % path)
    except IsADirectoryError:
        raise PublishError("%s: is a folder, not a configuration file" % path)
    except OSError as e:
        raise PublishError("%s: cannot be read: %s" % (path, e.strerror))


def check_file(path):
    """(report, bytes) of the configuration file at `path`."""
    data = read_source(path)
    return check_bytes(data), data
