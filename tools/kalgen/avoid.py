"""Rewrites that keep out of a program the construct combinations that the
tool chain is known to get wrong (see tests/e2e/pending), each chosen by an
option no_NAME of the generator; the program computes the same values.
None is known now."""

REWRITES = {}


def apply(prog, opts):
    for name, rewrite in REWRITES.items():
        if getattr(opts, "no_" + name, False):
            rewrite(prog)
