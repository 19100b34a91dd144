#!/usr/bin/env python3
"""Groups test sources into batches that compile as one source each.

Usage: batch_sources.py SIZE ROOT OUTDIR NAME HEADER_DIR... -- SOURCE...

A test source's helpers live at file scope (mostly in an unnamed namespace), and many sources
bring a support namespace in with `using namespace`. In one batch these meet, so two sources share
a batch only when neither declares a file-scope name the other declares or takes from a namespace
it uses, and the namespaces they use declare no name in common. Batches are filled in the order of
the sources' paths. Each batch is written to OUTDIR/NAME_<n>.cpp (only when its text changes) and
includes its sources by their path under ROOT, so that it reads the same in every checkout; the
batch files' paths are printed, separated by semicolons.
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


def declared(line):
    line = TEMPLATE.sub('', line)
    if not line or line.startswith(SKIP):
        return None
    for pattern in DECLARATIONS:
        m = pattern.match(line)
        if m and m.group(1) not in KEYWORDS:
            return m.group(1)
    return None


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
                        names.setdefault(current, set())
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
                                names[current].add(name)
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
            for declared_name in names.get(current, set()):
                seen.setdefault(declared_name, set()).add(current)
            todo.extend(takes.get(current, set()))
        visible[ns] = seen
    return visible, header_uses


INCLUDE = re.compile(r'^#include\s+"([^"]+)"')


def main():
    args = sys.argv[1:]
    split = args.index('--')
    size, root, outdir, name = int(args[0]), args[1], args[2], args[3]
    namespaces, header_uses = namespace_names(args[4:split])
    sources = sorted(args[split + 1:])

    info = []
    for source in sources:
        own, used = set(), set()
        for line in read(source):
            included = INCLUDE.match(line)
            if included:
                used |= header_uses.get(included.group(1), set())
                continue
            m = USING_NAMESPACE.match(line)
            if m:
                used.add(m.group(1).split('::')[-1])
                continue
            n = declared(line)
            if n:
                own.add(n)
        seen = {}
        for ns in used:
            for seen_name, origins in namespaces.get(ns, {}).items():
                seen.setdefault(seen_name, set()).update(origins)
        info.append((source, own, used, seen))

    def clash(a, b):
        # Two file-scope helpers of one name, or a helper against a name the other's namespaces
        # bring into view, or one name that the two see declared in different namespaces.
        if a[1] & b[1] or a[1] & b[3].keys() or b[1] & a[3].keys():
            return True
        return any(a[3][n] != b[3][n] for n in a[3].keys() & b[3].keys())

    batches = []
    for item in info:
        for batch in batches:
            if len(batch) < size and not any(clash(item, other) for other in batch):
                batch.append(item)
                break
        else:
            batches.append([item])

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
