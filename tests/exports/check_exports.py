"""Checks what each shared library exports, imports and runs at load time.

usage: check_exports.py LIBTONEWRIGHT LIBSTAFFREADER LIBSCORETONE
"""
import re
import subprocess
import sys
import unittest

TONEWRIGHT, STAFFREADER, SCORETONE = sys.argv[1], sys.argv[2], sys.argv[3]


def symbols(library, *flags):
    out = subprocess.run(["nm", "-C", *flags, library], check=True,
                         capture_output=True, text=True).stdout
    # Each line is an optional address, a one-letter type and the demangled name.
    return [re.sub(r"^\s*(?:[0-9a-f]+\s+)?\S\s+", "", line) for line in out.splitlines() if line.strip()]


def exported_names(library):
    return sorted(re.sub(r"\(.*", "", s) for s in symbols(library, "-D", "--defined-only"))


def imports(library):
    return symbols(library, "-D", "--undefined-only")


def dynamic_entries(library, tag):
    out = subprocess.run(["readelf", "-d", library], check=True,
                         capture_output=True, text=True).stdout
    return re.findall(r"\(" + tag + r"\).*\[(.*)\]", out)


class Exports(unittest.TestCase):
    def test_tonewright_exports_its_four_functions_only(self):
        self.assertEqual(exported_names(TONEWRIGHT),
                         ["append_note", "concatenate_sounds", "create_note", "save_audio"])

    def test_staffreader_exports_parse_music_file_only(self):
        self.assertEqual(exported_names(STAFFREADER), ["parse_music_file"])

    def test_scoretone_exports_its_own_namespace_only(self):
        names = exported_names(SCORETONE)
        own = re.compile(r"^(?:typeinfo for |typeinfo name for |vtable for )?scoretone::")
        self.assertEqual([n for n in names if not own.match(n)], [])
        for name in ("scoretone::score2wav", "scoretone::write_wav", "scoretone::read_score",
                     "typeinfo for scoretone::ScoreError", "typeinfo for scoretone::FileError",
                     "typeinfo for scoretone::SettingError", "typeinfo for scoretone::TooLong"):
            self.assertIn(name, names)

    def test_scoretone_hides_its_internals(self):
        names = exported_names(SCORETONE)
        for hidden in ("scoretone::stream_wav", "scoretone::ScoreSource", "scoretone::OutputFile",
                       "scoretone::render_score_in_parallel"):
            self.assertFalse([n for n in names if n.startswith(hidden)], hidden)

    def test_tonewright_does_no_work_at_load(self):
        self.assertEqual([s for s in symbols(TONEWRIGHT) if "_GLOBAL__sub_I_" in s], [])
        self.assertNotIn("std::ios_base::Init::Init()", imports(TONEWRIGHT))

    def test_neither_library_takes_a_lock_or_starts_a_thread(self):
        for library in (TONEWRIGHT, STAFFREADER):
            taken = [s for s in imports(library)
                     if s.startswith(("__cxa_guard_", "pthread_", "std::thread", "std::mutex"))]
            self.assertEqual(taken, [], library)

    def test_neither_library_links_the_other(self):
        self.assertFalse([n for n in dynamic_entries(TONEWRIGHT, "NEEDED") if "staffreader" in n])
        self.assertFalse([n for n in dynamic_entries(STAFFREADER, "NEEDED") if "tonewright" in n])

    def test_each_library_carries_its_major_version_in_its_soname(self):
        self.assertEqual(dynamic_entries(TONEWRIGHT, "SONAME"), ["libtonewright.so.1"])
        self.assertEqual(dynamic_entries(STAFFREADER, "SONAME"), ["libstaffreader.so.1"])
        self.assertEqual(dynamic_entries(SCORETONE, "SONAME"), ["libscoretone.so.1"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
