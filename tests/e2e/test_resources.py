#!/usr/bin/env python3
"""Static checks of both built executables: PE headers, imports and resources.

The executables come from QV_EXE_X64 and QV_EXE_I686. Standard library only;
the PE reader below covers just what these checks need.
"""

import os
import re
import struct
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ICON_IMAGE = ROOT / "resources" / "icon_image.bin"
ICON_FILE = ROOT / "resources" / "quorvin.ico"
MANIFEST_FILE = ROOT / "resources" / "quorvin.manifest"

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
RESOURCE_TYPE_NAMES = {RT_ICON: "RT_ICON", RT_GROUP_ICON: "RT_GROUP_ICON",
                       RT_VERSION: "RT_VERSION", RT_MANIFEST: "RT_MANIFEST"}
LANG_NEUTRAL = 0
LANG_ZH_CN = 0x0804

ICON_BYTES = 16936
ICON_ID = 3

EXPECTED_STRINGS = [
    ("FileVersion", "1.0.0.0"),
    ("FileDescription", "Drenlow制作"),
    ("ProductName", "Quorvin鼠标点击器"),
    ("ProductVersion", "1.0.0.0"),
    ("LegalCopyright", "Copyright (C) 2026 Drenlow"),
    ("Comments", "Quorvin鼠标点击器"),
]

# The manifest's awareness of the display's scaling: per-monitor version 2, per-monitor before it.
MANIFEST_ID = 1
WINDOWS_SETTINGS = "{urn:schemas-microsoft-com:asm.v3}application/{urn:schemas-microsoft-com:asm.v3}windowsSettings"
MANIFEST_SETTINGS = [
    ("http://schemas.microsoft.com/SMI/2016/WindowsSettings", "dpiAwareness", "PerMonitorV2, PerMonitor"),
    ("http://schemas.microsoft.com/SMI/2005/WindowsSettings", "dpiAware", "true/pm"),
]

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"}
UCRT_DLL = re.compile(r"api-ms-win-crt-[a-z0-9-]+\.dll")
MINGW_RUNTIME = re.compile(r"(libstdc\+\+|libgcc|libwinpthread|libssp|libgomp|libatomic)")


class PeImage:
    """A PE file's headers, sections, imports and resource tree."""

    def __init__(self, path):
        self.data = Path(path).read_bytes()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError(f"{path}: no MZ header")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE signature")
        (self.machine, sections, self.time_stamp, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", d, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", d, opt)[0]
        self.subsystem = struct.unpack_from("<H", d, opt + 68)[0]
        if self.magic == 0x10B:
            dirs = opt + 96
        elif self.magic == 0x20B:
            dirs = opt + 112
        else:
            raise ValueError(f"{path}: unknown optional header magic {self.magic:#x}")
        count = struct.unpack_from("<I", d, dirs - 4)[0]
        self.directories = [struct.unpack_from("<II", d, dirs + 8 * i) for i in range(count)]
        self.sections = []
        table = opt + optional_size
        for i in range(sections):
            name, vsize, va, rawsize, rawptr = struct.unpack_from("<8sIIII", d, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"),
                                  va, max(vsize, rawsize), rawptr, rawsize))

    def offset(self, rva):
        for _, va, size, rawptr, rawsize in self.sections:
            if va <= rva < va + size:
                if rva - va >= rawsize:
                    raise ValueError(f"RVA {rva:#x} lies in uninitialised data")
                return rawptr + rva - va
        raise ValueError(f"RVA {rva:#x} is in no section")

    def bytes_at(self, rva, size):
        start = self.offset(rva)
        return self.data[start:start + size]

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def imported_dlls(self):
        """Names of the DLLs in the import table and the delay-load table."""
        names = []
        for index, size, name_field in ((1, 20, 12), (13, 32, 4)):
            rva, _ = self.directory(index)
            if not rva:
                continue
            pos = rva
            while True:
                entry = self.bytes_at(pos, size)
                if entry == bytes(size):
                    break
                names.append(self.c_string(struct.unpack_from("<I", entry, name_field)[0]))
                pos += size
        return names

    def imported_functions(self):
        """{dll (lower case): [function names]} of the import table; ordinals as "#n"."""
        wide = self.magic == 0x20B
        entry_size, ordinal_flag = (8, 1 << 63) if wide else (4, 1 << 31)
        found = {}
        rva, _ = self.directory(1)
        pos = rva
        while rva:
            entry = self.bytes_at(pos, 20)
            if entry == bytes(20):
                break
            lookup, _, _, name, first = struct.unpack_from("<IIIII", entry)
            names = found.setdefault(self.c_string(name).lower(), [])
            thunk = lookup or first
            while True:
                value = int.from_bytes(self.bytes_at(thunk, entry_size), "little")
                if value == 0:
                    break
                names.append(f"#{value & 0xFFFF}" if value & ordinal_flag else self.c_string((value & 0x7FFFFFFF) + 2))
                thunk += entry_size
            pos += 20
        return found

    def resources(self):
        """{type: {name: {language: bytes}}}; names are ints or strings."""
        root, _ = self.directory(2)
        if not root:
            return {}
        base = self.offset(root)
        d = self.data

        def entries(dir_offset):
            named, ids = struct.unpack_from("<HH", d, base + dir_offset + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", d, base + dir_offset + 16 + 8 * i)
                if name & 0x80000000:
                    at = base + (name & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", d, at)[0]
                    key = d[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                else:
                    key = name
                yield key, target

        tree = {}
        for rtype, type_dir in entries(0):
            assert type_dir & 0x80000000, "type entry is not a directory"
            names = tree.setdefault(rtype, {})
            for rname, name_dir in entries(type_dir & 0x7FFFFFFF):
                assert name_dir & 0x80000000, "name entry is not a directory"
                langs = names.setdefault(rname, {})
                for lang, leaf in entries(name_dir & 0x7FFFFFFF):
                    assert not leaf & 0x80000000, "language entry is not a leaf"
                    data_rva, size = struct.unpack_from("<II", d, base + leaf)
                    langs[lang] = self.bytes_at(data_rva, size)
        return tree


def parse_version_node(data, pos=0):
    """One node of a VS_VERSIONINFO tree: (key, value type, value, children)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    key_start = pos + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    cursor = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[cursor:cursor + value_bytes]
    cursor = (cursor + value_bytes + 3) & ~3
    children = []
    while cursor < end:
        child, child_end = parse_version_node(data, cursor)
        children.append(child)
        cursor = (child_end + 3) & ~3
    return (key, value_type, value, children), end


def utf16_text(value):
    text = value.decode("utf-16-le")
    # The stored length normally counts one terminating NUL.
    return text[:-1] if text.endswith("\0") else text


class ExecutableResources:
    """Mixed into one TestCase per executable."""

    ENV = None
    MACHINE = None
    OPTIONAL_MAGIC = None

    @classmethod
    def setUpClass(cls):
        path = os.environ.get(cls.ENV)
        if not path:
            raise AssertionError(f"{cls.ENV} must name the built executable")
        cls.path = path
        cls.pe = PeImage(path)
        cls.tree = cls.pe.resources()

    def test_headers(self):
        self.assertEqual(self.pe.machine, self.MACHINE, "machine")
        self.assertEqual(self.pe.magic, self.OPTIONAL_MAGIC, "optional header kind")
        self.assertEqual(self.pe.subsystem, 2, "subsystem must be IMAGE_SUBSYSTEM_WINDOWS_GUI")
        self.assertTrue(self.pe.characteristics & 0x0002, "not marked executable")
        self.assertFalse(self.pe.characteristics & 0x2000, "built as a DLL")

    def test_holds_no_build_path_or_build_time(self):
        # Two builds of one commit must give the same bytes, wherever and whenever they ran.
        self.assertEqual(self.pe.time_stamp, 0, "the PE header carries the link time")
        exe_dir = Path(self.path).resolve().parent
        for folder in {ROOT, exe_dir, exe_dir.parent}:
            for encoding in ("utf-8", "utf-16-le"):
                with self.subTest(folder=str(folder), encoding=encoding):
                    self.assertFalse(str(folder).encode(encoding) in self.pe.data,
                                     f"{self.path} holds the build path {folder}")
        # __DATE__ and __TIME__ as the compiler writes them: "Dec 17 2026", "05:12:08".
        stamp = re.search(rb"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\d 20\d\d|"
                          rb"\b[012]\d:[0-5]\d:[0-5]\d\b", self.pe.data)
        self.assertIsNone(stamp, f"{self.path} holds a build date or time: {stamp and stamp.group()}")

    def test_imports_only_system_dlls(self):
        dlls = [name.lower() for name in self.pe.imported_dlls()]
        print(f"\n{Path(self.path).name} ({self.ENV}) imports: {', '.join(sorted(dlls))}")
        runtime = [name for name in dlls if MINGW_RUNTIME.match(name)]
        self.assertEqual(runtime, [], "MinGW runtime DLLs must be linked in statically")
        foreign = [name for name in dlls if name not in SYSTEM_DLLS and not UCRT_DLL.fullmatch(name)]
        self.assertEqual(foreign, [], "only system DLLs may be imported")
        for needed in ("kernel32.dll", "user32.dll", "gdi32.dll"):
            self.assertIn(needed, dlls)

    def test_no_narrow_window_or_text_function_is_imported(self):
        # A narrow window function reads its texts in the system's code page and makes a window it
        # creates or subclasses a narrow one. wsprintfA formats ASCII digits; CharNextExA walks code
        # page 936 bytes by that code page, named.
        allowed = {"wsprintfA", "CharNextExA"}
        imports = self.pe.imported_functions()
        narrow = sorted(f"{dll}!{name}" for dll in ("user32.dll", "gdi32.dll") for name in imports.get(dll, [])
                        if name.endswith("A") and name not in allowed)
        self.assertEqual(narrow, [])
        self.assertIn("CreateWindowExW", imports["user32.dll"])

    def test_only_icon_group_icon_version_and_manifest_resources(self):
        kinds = sorted(self.tree, key=lambda k: (isinstance(k, str), str(k).zfill(5)))
        print(f"\n{Path(self.path).name} resource types: "
              + ", ".join(RESOURCE_TYPE_NAMES.get(k, str(k)) for k in kinds))
        self.assertEqual(set(self.tree), {RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST})

    def test_manifest_declares_per_monitor_awareness(self):
        manifests = self.tree.get(RT_MANIFEST, {})
        # Id 1 is the one the loader reads for an executable's own process.
        self.assertEqual(list(manifests), [MANIFEST_ID])
        self.assertEqual(list(manifests[MANIFEST_ID]), [LANG_NEUTRAL])
        data = manifests[MANIFEST_ID][LANG_NEUTRAL]
        root = ET.fromstring(data)
        self.assertEqual(root.tag, "{urn:schemas-microsoft-com:asm.v1}assembly")
        self.assertEqual(root.get("manifestVersion"), "1.0")
        settings = root.findall(WINDOWS_SETTINGS)
        self.assertEqual(len(settings), 1, "one <windowsSettings> in <application>")
        for namespace, name, value in MANIFEST_SETTINGS:
            with self.subTest(setting=name):
                found = settings[0].findall(f"{{{namespace}}}{name}")
                self.assertEqual([element.text for element in found], [value])
        self.assertEqual(data, MANIFEST_FILE.read_bytes(),
                         "the embedded manifest differs from resources/quorvin.manifest")

    def test_group_icon(self):
        groups = self.tree.get(RT_GROUP_ICON, {})
        self.assertEqual(list(groups), ["DEFAULT_ICON"])
        self.assertEqual(list(groups["DEFAULT_ICON"]), [LANG_NEUTRAL])
        data = groups["DEFAULT_ICON"][LANG_NEUTRAL]
        self.assertEqual(len(data), 6 + 14)
        self.assertEqual(struct.unpack_from("<HHH", data, 0), (0, 1, 1), "reserved, type, count")
        width, height, colours, reserved, planes, bits, size, icon_id = \
            struct.unpack_from("<BBBBHHIH", data, 6)
        self.assertEqual(
            dict(width=width, height=height, colours=colours, reserved=reserved,
                 planes=planes, bits=bits, size=size, id=icon_id),
            dict(width=64, height=64, colours=0, reserved=0,
                 planes=1, bits=32, size=ICON_BYTES, id=ICON_ID))

    def test_icon_image(self):
        icons = self.tree.get(RT_ICON, {})
        self.assertEqual(list(icons), [ICON_ID])
        self.assertEqual(list(icons[ICON_ID]), [LANG_NEUTRAL])
        data = icons[ICON_ID][LANG_NEUTRAL]
        self.assertEqual(len(data), ICON_BYTES)
        (header_size, width, height, planes, bits, compression,
         image_size) = struct.unpack_from("<IiiHHII", data, 0)
        self.assertEqual((header_size, width, height, planes, bits, compression, image_size),
                         (40, 64, 128, 1, 32, 0, 16384))
        self.assertEqual(data, ICON_IMAGE.read_bytes(),
                         "the embedded icon differs from resources/icon_image.bin")

    def test_version_record(self):
        versions = self.tree.get(RT_VERSION, {})
        self.assertEqual(list(versions), [1])
        self.assertEqual(list(versions[1]), [LANG_ZH_CN])
        (key, _, fixed, children), end = parse_version_node(versions[1][LANG_ZH_CN])
        self.assertEqual(key, "VS_VERSION_INFO")
        self.assertEqual(end, len(versions[1][LANG_ZH_CN]))
        self.assertEqual(len(fixed), 52)
        (signature, _, file_ms, file_ls, product_ms, product_ls, flags_mask, flags,
         file_os, file_type, subtype, date_ms, date_ls) = struct.unpack("<13I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        self.assertEqual(
            dict(file=(file_ms, file_ls), product=(product_ms, product_ls),
                 flags_mask=flags_mask, flags=flags, os=file_os, type=file_type,
                 subtype=subtype, date=(date_ms, date_ls)),
            dict(file=(0x00010000, 0), product=(0x00010000, 0), flags_mask=0, flags=0,
                 os=4, type=1, subtype=0, date=(0, 0)))

        blocks = {child[0]: child for child in children}
        self.assertEqual(sorted(blocks), ["StringFileInfo", "VarFileInfo"])
        self.assertEqual(len(children), 2)

        tables = blocks["StringFileInfo"][3]
        self.assertEqual([table[0] for table in tables], ["080404B0"])
        strings = [(name, utf16_text(value)) for name, value_type, value, _ in tables[0][3]
                   if value_type == 1]
        self.assertEqual(len(strings), len(tables[0][3]), "every string entry is text")
        self.assertEqual(strings, EXPECTED_STRINGS)

        var_entries = blocks["VarFileInfo"][3]
        self.assertEqual([entry[0] for entry in var_entries], ["Translation"])
        translation = var_entries[0][2]
        self.assertEqual(list(struct.unpack(f"<{len(translation) // 2}H", translation)),
                         [0x0804, 0x04B0])


class X64Executable(ExecutableResources, unittest.TestCase):
    ENV = "QV_EXE_X64"
    MACHINE = 0x8664
    OPTIONAL_MAGIC = 0x20B


class I686Executable(ExecutableResources, unittest.TestCase):
    ENV = "QV_EXE_I686"
    MACHINE = 0x14C
    OPTIONAL_MAGIC = 0x10B


class IconFiles(unittest.TestCase):
    """The checked-in icon files hold one picture with real transparency."""

    def test_ico_file_holds_the_resource_image(self):
        ico = ICON_FILE.read_bytes()
        image = ICON_IMAGE.read_bytes()
        self.assertEqual(struct.unpack_from("<HHH", ico, 0), (0, 1, 1))
        self.assertEqual(struct.unpack_from("<BBBBHHII", ico, 6),
                         (64, 64, 0, 0, 1, 32, ICON_BYTES, 22))
        self.assertEqual(ico[22:], image)

    def test_picture_has_anti_aliased_alpha(self):
        image = ICON_IMAGE.read_bytes()
        alpha = image[40 + 3:40 + 16384:4]
        self.assertEqual(len(alpha), 64 * 64)
        opaque = sum(1 for a in alpha if a == 255)
        clear = sum(1 for a in alpha if a == 0)
        partial = len(alpha) - opaque - clear
        self.assertGreater(opaque, 1000, "the picture is mostly see-through")
        self.assertGreater(clear, 500, "the picture has no transparent background")
        self.assertGreater(partial, 100, "edges are not anti-aliased")
        # The AND mask marks exactly the fully transparent pixels (rows bottom-up in both).
        mask = image[40 + 16384:]
        for row in range(64):
            for col in range(64):
                transparent = bool(mask[row * 8 + col // 8] & (0x80 >> (col % 8)))
                self.assertEqual(transparent, alpha[row * 64 + col] == 0, (row, col))


if __name__ == "__main__":
    unittest.main()
