#!/usr/bin/env python3
"""Groups test sources into batches that compile as one source each.

Usage: batch_sources.py SIZE ROOT OUTDIR NAME HEADER_DIR... -- SOURCE...

A test source's helpers live at file scope (mostly in an unnamed namespace), and many sources
bring a support namespace in with `using namespace`. In one batch these meet, so two sources share
a batch only when neither declares a file-scope name the other declares or takes from a namespace
it uses, and the namespaces they use declare no name in common. A type alias or using-declaration
written the same in both (`using Bytes = std::vector<uint8_t>;`) may be repeated and is no clash.
Batches are filled in the order of the sources' paths. Each batch is written to OUTDIR/NAME_<n>.cpp (only when its text changes) and
includes its sources by their path under ROOT, so that it reads the same in every checkout; the
batch files' paths are printed, separated by semicolons.

With KORVINEL_BATCH_STATS set, the number of sources and batches and the names that kept most
pairs of sources apart are printed to the standard error (to see which helpers to give names of
their own).
"""
import os
import re
import sys

SKIP = ('TEST', '}', ' ', '\t', '/', '#include', '#pragma', 'namespace', 'using namespace',
        'extern "C"', '{', ')')
DECLARATIONS = [
    re.compile(r'^#define\s+(\w+)'),
    re.compile(r'^using\s+(\w+)\s*='),
    re.compile(r'^using\s+(?:typename\s+)?[\w:]+::(\w+)\s*;'),
    re.compile(r'^(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)'),
    re.compile(r'^(?:static\s+|inline\s+|constexpr\s+|const\s+|extern\s+)*[\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*(?:\(|=|\[|\{|;)'),
]
NAMESPACE = re.compile(r'^namespace\s+(\w+)\s*\{')
USING_NAMESPACE = re.compile(r'^\s*using\s+namespace\s+([\w:]+)\s*;')
KEYWORDS = {'operator', 'main', 'return', 'if', 'for', 'while', 'switch', 'sizeof', 'decltype'}


TEMPLATE = re.compile(r'^template\s*<[^>]*>\s*')
FURTHER = re.compile(r'\s*\**\s*([A-Za-z_]\w*)\s*(?:=|\[|\{)')


def declared(line):
    names = declared_names(line)
    return names[0] if names else None


def declared_names(line):
    """The file-scope names a line declares: the first, and the further declarators of a
    variable declaration (`constexpr int kLine = 1, kFill = 2;`)."""
    line = TEMPLATE.sub('', line)
    if not line or line.startswith(SKIP):
        return []
    for pattern in DECLARATIONS:
        m = pattern.match(line)
        if m and m.group(1) not in KEYWORDS:
            names = [m.group(1)]
            if line[m.end() - 1] == '=':
                names += further_declarators(line[m.end():])
            return names
    return []


def further_declarators(rest):
    """The names after the top-level commas of a declaration's initialisers."""
    names, depth = [], 0
    for i, c in enumerate(rest):
        if c in '([{<':
            depth += 1
        elif c in ')]}>':
            depth -= 1
        elif c == ';' and depth <= 0:
            break
        elif c == ',' and depth == 0:
            m = FURTHER.match(rest, i + 1)
            if m:
                names.append(m.group(1))
    return names


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read().splitlines()


def namespace_names(header_dirs):
    """Names declared at the top of each named namespace of the headers (with those of the
    namespaces it takes in by `using namespace`), and the namespaces each header takes in at
    file scope (which every source including it then uses)."""
    names, takes, header_uses = {}, {}, {}
    for folder in header_dirs:
        for base, _, files in os.walk(folder):
            for file in files:
                if not file.endswith('.h'):
                    continue
                path = os.path.join(base, file)
                current, depth = None, 0
                for line in read(path):
                    m = NAMESPACE.match(line)
                    if m and current is None:
                        current, depth = m.group(1), 1
                        names.setdefault(current, {})
                        continue
                    used = USING_NAMESPACE.match(line)
                    if current is None:
                        if used:
                            header_uses.setdefault(os.path.relpath(path, folder), set()).add(
                                used.group(1).split('::')[-1])
                        continue
                    if depth == 1:
                        if used:
                            takes.setdefault(current, set()).add(used.group(1).split('::')[-1])
                        else:
                            name = declared(line)
                            if name:
                                # A using-declaration names the entity of the namespace it
                                # comes from, not one of this namespace's own.
                                taken = TAKEN.match(' '.join(line.split('//')[0].split()))
                                names[current][name] = taken.group(1) if taken else current
                    code = line.split('//')[0]
                    depth += code.count('{') - code.count('}')
                    if depth <= 0:
                        current = None
    # What a `using namespace` of each namespace brings into view: every name with the namespaces
    # that declare it. A name that two namespaces reach through a third is one declaration, and
    # meeting it twice is no ambiguity.
    visible = {}
    for ns in names:
        seen, todo, reached = {}, [ns], set()
        while todo:
            current = todo.pop()
            if current in reached:
                continue
            reached.add(current)
            for declared_name, origin in names.get(current, {}).items():
                seen.setdefault(declared_name, set()).add(origin)
            todo.extend(takes.get(current, set()))
        visible[ns] = seen
    return visible, header_uses


INCLUDE = re.compile(r'^#include\s+"([^"]+)"')
TAKEN = re.compile(r'^using\s+(?:typename\s+)?(?:[\w:]*::)?(\w+)::\w+\s*;$')
ALIAS = re.compile(r'^using\s+(?:\w+\s*=[^;]+|(?:typename\s+)?[\w:]+::\w+\s*);\s*$')


def repeatable(line):
    """The text of a one-line type alias or using-declaration, which a batch may meet twice as
    long as it reads the same; None for any other declaration."""
    line = line.split('//')[0].strip()
    return ' '.join(line.split()) if ALIAS.match(line) else None


def taken_from(declarations):
    """The namespaces a name comes from when every declaration of it is a using-declaration
    (`using testunits::TestVar;` is the name the other source sees through its namespace)."""
    origins = set()
    for text in declarations:
        m = TAKEN.match(text or '')
        if not m:
            return None
        origins.add(m.group(1))
    return origins


def clashes(a, b):
    """The names that keep two sources (source, own names, used namespaces, names seen) apart:
    two file-scope helpers of one name, a helper against a name the other's namespaces bring into
    view, or one name that the two see declared in different namespaces."""
    names = {n for n in a[1].keys() & b[1].keys() if None in a[1][n] or a[1][n] != b[1][n]}
    for x, y in ((a, b), (b, a)):
        names |= {n for n in x[1].keys() & y[3].keys() if taken_from(x[1][n]) != y[3][n]}
    return names | {n for n in a[3].keys() & b[3].keys() if a[3][n] != b[3][n]}


def print_stats(name, info, batches):
    counts, pairs = {}, 0
    for i, a in enumerate(info):
        for b in info[i + 1:]:
            names = clashes(a, b)
            pairs += bool(names)
            for n in names:
                counts[n] = counts.get(n, 0) + 1
    worst = sorted(counts.items(), key=lambda item: (-item[1], item[0]))[:12]
    detail = ', '.join('%s %d' % item for item in worst)
    sys.stderr.write('%s: %d sources in %d batches; %d of %d pairs clash%s\n' % (
        name, len(info), len(batches), pairs, len(info) * (len(info) - 1) // 2,
        ' (%s)' % detail if detail else ''))


def main():
    args = sys.argv[1:]
    split = args.index('--')
    size, root, outdir, name = int(args[0]), args[1], args[2], args[3]
    namespaces, header_uses = namespace_names(args[4:split])
    sources = sorted(args[split + 1:])

    info = []
    for source in sources:
        own, used = {}, set()
        for line in read(source):
            included = INCLUDE.match(line)
            if included:
                used |= header_uses.get(included.group(1), set())
                continue
            m = USING_NAMESPACE.match(line)
            if m:
                used.add(m.group(1).split('::')[-1])
                continue
            for n in declared_names(line):
                own.setdefault(n, set()).add(repeatable(line))
        seen = {}
        for ns in used:
            for seen_name, origins in namespaces.get(ns, {}).items():
                seen.setdefault(seen_name, set()).update(origins)
        info.append((source, own, used, seen))

    batches = []
    for item in info:
        for batch in batches:
            if len(batch) < size and not any(clashes(item, other) for other in batch):
                batch.append(item)
                break
        else:
            batches.append([item])

    if os.environ.get('KORVINEL_BATCH_STATS'):
        print_stats(name, info, batches)

    os.makedirs(outdir, exist_ok=True)
    paths = []
    for index, batch in enumerate(batches):
        text = ''.join('#include "%s"\n' % os.path.relpath(item[0], root).replace(os.sep, '/')
                       for item in batch)
        path = os.path.join(outdir, '%s_%d.cpp' % (name, index))
        old = None
        if os.path.exists(path):
            with open(path, encoding='utf-8') as f:
                old = f.read()
        if old != text:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        paths.append(path)
    ours = re.compile(re.escape(name) + r'_\d+\.cpp$')
    for stale in os.listdir(outdir):
        full = os.path.join(outdir, stale)
        if ours.match(stale) and full not in paths:
            os.remove(full)
    sys.stdout.write(';'.join(paths))


if __name__ == '__main__':
    main()
