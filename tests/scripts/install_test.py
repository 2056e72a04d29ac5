#!/usr/bin/env python3
"""Installs the build into a temporary prefix as `cmake --install` does for a
user, and checks the tree a desktop expects: the programs (which run from
there), the help books, desktop entries that validate, icons, and the MIME
type that sends a .pgj file to the editor. Then makes the .deb with CPack
and checks that it holds the same tree under /usr.

    install_test.py BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.abspath("build")
MIME = "application/x-pagoreen-project"

# Installed paths below the prefix.
PROGRAMS = ["bin/pagoreen", "bin/pagoreen-cli", "bin/skyferry", "bin/skyferry-windows"]
FILES = [
    "share/applications/pagoreen.desktop",
    "share/applications/skyferry.desktop",
    "share/icons/hicolor/scalable/apps/pagoreen.svg",
    "share/icons/hicolor/scalable/apps/skyferry.svg",
    "share/icons/hicolor/scalable/mimetypes/application-x-pagoreen-project.svg",
    "share/mime/packages/pagoreen.xml",
    "share/pagoreen/help/pagoreen/index.html",
    "share/pagoreen/help/skyferry/index.html",
]


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=600, **kw)


def hermetic_env(home):
    env = dict(os.environ)
    for var in ["HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"]:
        env[var] = home
    return env


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="pagoreen-install-")
        cls.prefix = os.path.join(cls.tmp, "usr")
        done = run(["cmake", "--install", BUILD, "--prefix", cls.prefix])
        assert done.returncode == 0, done.stdout + done.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, rel):
        return os.path.join(self.prefix, rel)

    def test_programs_and_files_are_in_place(self):
        for rel in PROGRAMS:
            self.assertTrue(os.access(self.path(rel), os.X_OK), rel)
        for rel in FILES:
            self.assertTrue(os.path.isfile(self.path(rel)), rel)
        # Every help page of the source tree is installed.
        source_help = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "help")
        for book in ["pagoreen", "skyferry"]:
            pages = sorted(p for p in os.listdir(os.path.join(source_help, book)) if p.endswith(".html"))
            self.assertGreater(len(pages), 1, book)
            installed = sorted(os.listdir(self.path("share/pagoreen/help/" + book)))
            self.assertEqual([p for p in installed if p.endswith(".html")], pages)

    def test_installed_programs_run_from_the_prefix(self):
        home = os.path.join(self.tmp, "home")
        os.makedirs(home, exist_ok=True)
        done = run([self.path("bin/pagoreen-cli"), "--version"], env=hermetic_env(home))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("2.40", done.stdout)

    def test_desktop_entries(self):
        validate = shutil.which("desktop-file-validate")
        for name in ["pagoreen", "skyferry"]:
            path = self.path("share/applications/%s.desktop" % name)
            if validate:
                done = run([validate, path])
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            entry = desktop_entry(path)
            self.assertEqual(entry["Exec"].split()[0], name)
            self.assertTrue(os.path.isfile(self.path("share/icons/hicolor/scalable/apps/%s.svg" % entry["Icon"])))
        editor = desktop_entry(self.path("share/applications/pagoreen.desktop"))
        # A file manager passes the chosen project as the one argument.
        self.assertEqual(editor["Exec"], "pagoreen %f")
        self.assertIn(MIME, editor["MimeType"].split(";"))

    def test_project_files_open_with_the_editor(self):
        root = ET.parse(self.path("share/mime/packages/pagoreen.xml")).getroot()
        ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
        kind = root.find("m:mime-type", ns)
        self.assertEqual(kind.get("type"), MIME)
        self.assertEqual([g.get("pattern") for g in kind.findall("m:glob", ns)], ["*.pgj"])
        update_mime = shutil.which("update-mime-database")
        if update_mime:
            done = run([update_mime, self.path("share/mime")])
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(self.path("share/mime/globs2"), encoding="utf-8") as f:
                self.assertIn(MIME + ":*.pgj", f.read())
        update_desktop = shutil.which("update-desktop-database")
        if update_desktop:
            done = run([update_desktop, self.path("share/applications")])
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(self.path("share/applications/mimeinfo.cache"), encoding="utf-8") as f:
                self.assertIn(MIME + "=pagoreen.desktop;", f.read())


@unittest.skipUnless(shutil.which("dpkg-deb") and shutil.which("cpack"), "no dpkg-deb or cpack")
class DebianPackage(unittest.TestCase):
    def test_package_holds_the_tree(self):
        with tempfile.TemporaryDirectory(prefix="pagoreen-deb-") as out:
            done = run(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(BUILD, "CPackConfig.cmake")])
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            debs = [f for f in os.listdir(out) if f.endswith(".deb")]
            self.assertEqual(len(debs), 1, os.listdir(out))
            deb = os.path.join(out, debs[0])
            listing = run(["dpkg-deb", "-c", deb]).stdout
            for rel in PROGRAMS + FILES:
                self.assertIn("./usr/" + rel, listing)
            fields = run(["dpkg-deb", "-f", deb, "Package", "Depends"]).stdout
            self.assertIn("Package: pagoreen", fields)
            self.assertIn("libqt6widgets6", fields)


if __name__ == "__main__":
    unittest.main(verbosity=2)
