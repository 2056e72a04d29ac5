"""scripts/check-layers on small source trees, one fault each."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layers')

LAYERS = """\
qt: */ui platform/qt
windows: apps/editor

[editor]
common
platform
platform/qt
project
view
html tools
project/ui
view/ui
apps/editor

[uploader]
common
platform
platform/qt
uploader
uploader/ui
"""

# A tree that follows the layers above.
CLEAN = {
    'common/text.h': '#pragma once\n#include <string>\n',
    'platform/canvas.h': '#include "common/text.h"\n',
    'platform/doubles/fixed.h': '#include "platform/canvas.h"\n',
    'platform/qt/painter.cpp': '#include <QPainter>\n#include "platform/canvas.h"\n',
    'project/items.h': '#include "common/text.h"\n#include "platform/doubles/fixed.h"\n',
    'project/items.cpp': '#include "project/items.h"\n#include "items_local.h"\n',
    'view/layout.cpp': '#include "project/items.h"\n// #include "html/tags.h"\n',
    'html/tags.cpp': '#  include "view/layout.h"\n',
    'project/ui/list.cpp': '#include <QWidget>\n#include "html/tags.h"\n#include "platform/qt/painter.h"\n',
    'view/ui/widget.cpp': '#include "project/ui/list.h"\n',
    'uploader/ftp.cpp': '#include "platform/canvas.h"\n',
    'uploader/ui/main.cpp': '#include <QtWidgets/QDialog>\n#include "uploader/ftp.h"\n',
    'apps/editor/main.cpp': '#include "view/ui/widget.h"\n',
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, 'src')
        for name, text in tree.items():
            path = os.path.join(src, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        with open(os.path.join(src, 'layers.txt'), 'w', encoding='utf-8') as f:
            f.write(LAYERS)
        done = subprocess.run([sys.executable, SCRIPT, src], cwd=root, capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_follows_the_layers_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn('includes follow', out)

    def test_one_bad_include_fails_naming_its_file_and_line(self):
        cases = [
            ('lower layer includes a higher one', 'project/items.cpp',
             '#include "project/items.h"\n\n#include "view/layout.h"\n',
             'src/project/items.cpp:3: project may not include view, a higher layer'),
            ('through a folder below a listed one', 'platform/doubles/fixed.h',
             '#include "project/items.h"\n',
             'src/platform/doubles/fixed.h:1: platform may not include project, a higher layer'),
            ('peers', 'html/tags.cpp', '#include "tools/map.h"\n',
             'src/html/tags.cpp:1: html may not include its peer tools'),
            ('ui folder includes a higher ui folder', 'project/ui/list.cpp', '#include "view/ui/widget.h"\n',
             'src/project/ui/list.cpp:1: project/ui may not include view/ui, a higher layer'),
            ('Qt outside a ui folder', 'view/layout.cpp', '#include "project/items.h"\n#include <QString>\n',
             'src/view/layout.cpp:2: view may not include Qt (<QString>)'),
            ('Qt through a Qt folder', 'project/items.cpp', '#include "platform/qt/painter.h"\n',
             'src/project/items.cpp:1: project may not include Qt (through "platform/qt/painter.h")'),
            ('Qt in a program that starts windows', 'apps/editor/main.cpp',
             '#include "view/ui/widget.h"\n#include <QApplication>\n',
             'src/apps/editor/main.cpp:2: apps/editor may not include Qt (<QApplication>)'),
            ('uploader includes the editor', 'uploader/ftp.cpp', '#include "project/items.h"\n',
             'src/uploader/ftp.cpp:1: uploader may not include project: they belong to different programs'),
            ('editor includes the uploader', 'view/ui/widget.cpp', '#include "uploader/ftp.h"\n',
             'src/view/ui/widget.cpp:1: view/ui may not include uploader: they belong to different programs'),
            ('folder the layers do not name', 'shell/start.cpp', '#include "common/text.h"\n',
             'src/shell/start.cpp:1: folder shell/ has no place in the layers'),
            ('include of a folder the layers do not name', 'view/layout.cpp', '#include "shell/start.h"\n',
             'src/view/layout.cpp:1: "shell/start.h" is in no folder the layers name'),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                tree = dict(CLEAN)
                tree[path] = text
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                faults = [line for line in out.splitlines() if not line.startswith('layers:')]
                self.assertEqual(len(faults), 1, out)
                self.assertTrue(faults[0].startswith(expected), out)


if __name__ == '__main__':
    unittest.main()
