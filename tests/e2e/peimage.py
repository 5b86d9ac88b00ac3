"""Reads what the end-to-end tests check in a 32-bit PE image: headers,
exports, imports and resources."""

import struct

PE32_MAGIC = 0x10B
MACHINE_I386 = 0x14C
SUBSYSTEM_WINDOWS_GUI = 2

RT_ICON = 3
RT_STRING = 6
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD

_EXPORT, _IMPORT, _RESOURCE, _DELAY_IMPORT = 0, 1, 2, 13


class PEError(Exception):
    pass


class PEImage:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PEError("no MZ header")
        (pe_offset,) = self._unpack("<I", 0x3C)
        if data[pe_offset:pe_offset + 4] != b"PE\0\0":
            raise PEError("no PE signature")
        coff = pe_offset + 4
        (self.machine, section_count, _stamp, _symbols, _symbol_count, optional_size,
         self.characteristics) = self._unpack("<HHIIIHH", coff)
        optional = coff + 20
        (self.magic,) = self._unpack("<H", optional)
        if self.magic != PE32_MAGIC:
            self.subsystem, self.directories = None, []
        else:
            (self.subsystem,) = self._unpack("<H", optional + 68)
            (directory_count,) = self._unpack("<I", optional + 92)
            self.directories = [self._unpack("<II", optional + 96 + 8 * i)
                                for i in range(directory_count)]
        self.sections = []
        for i in range(section_count):
            header = optional + optional_size + 40 * i
            name = data[header:header + 8].rstrip(b"\0").decode("ascii", "replace")
            virtual_size, address, raw_size, raw_offset = self._unpack("<IIII", header + 8)
            self.sections.append((name, address, max(virtual_size, raw_size), raw_offset, raw_size))

    def _unpack(self, layout, offset):
        try:
            return struct.unpack_from(layout, self.data, offset)
        except struct.error:
            raise PEError(f"truncated at {offset:#x}") from None

    def offset_of(self, rva):
        for _name, address, size, raw_offset, raw_size in self.sections:
            if address <= rva < address + size:
                if rva - address >= raw_size:
                    raise PEError(f"RVA {rva:#x} has no file data")
                return raw_offset + rva - address
        raise PEError(f"RVA {rva:#x} is in no section")

    def _at(self, layout, rva):
        return self._unpack(layout, self.offset_of(rva))

    def _string(self, rva):
        start = self.offset_of(rva)
        end = self.data.index(b"\0", start)
        return self.data[start:end].decode("ascii")

    def _directory(self, index):
        if index >= len(self.directories):
            return None
        rva, size = self.directories[index]
        return rva if rva and size else None

    def exports(self):
        """(module name, names exported) from the export directory."""
        rva = self._directory(_EXPORT)
        if rva is None:
            return None, []
        (_flags, _stamp, _major, _minor, name_rva, _base, _function_count, name_count,
         _functions, names_rva, _ordinals) = self._at("<IIHHIIIIIII", rva)
        names = [self._string(self._at("<I", names_rva + 4 * i)[0]) for i in range(name_count)]
        return self._string(name_rva), names

    def imported_dlls(self):
        """Names of the DLLs imported, loaded at start or on first use."""
        dlls = []
        rva = self._directory(_IMPORT)
        while rva is not None:
            descriptor = self._at("<IIIII", rva)
            if not any(descriptor):
                break
            dlls.append(self._string(descriptor[3]))
            rva += 20
        rva = self._directory(_DELAY_IMPORT)
        while rva is not None:
            descriptor = self._at("<8I", rva)
            if not any(descriptor):
                break
            dlls.append(self._string(descriptor[1]))
            rva += 32
        return dlls

    def resources(self):
        """{(type, name, language): bytes}; names that are strings stay strings."""
        root = self._directory(_RESOURCE)
        found = {}
        if root is None:
            return found

        def entries(directory_rva):
            _flags, _stamp, _major, _minor, named, numbered = self._at("<IIHHHH", directory_rva)
            for i in range(named + numbered):
                key, target = self._at("<II", directory_rva + 16 + 8 * i)
                if key & 0x80000000:
                    (length,) = self._at("<H", root + (key & 0x7FFFFFFF))
                    start = self.offset_of(root + (key & 0x7FFFFFFF) + 2)
                    key = self.data[start:start + 2 * length].decode("utf-16-le")
                yield key, target

        for kind, kind_target in entries(root):
            for name, name_target in entries(root + (kind_target & 0x7FFFFFFF)):
                for language, leaf in entries(root + (name_target & 0x7FFFFFFF)):
                    if leaf & 0x80000000:
                        raise PEError("resource tree deeper than type/name/language")
                    data_rva, size, _code_page, _reserved = self._at("<IIII", root + leaf)
                    start = self.offset_of(data_rva)
                    found[(kind, name, language)] = self.data[start:start + size]
        return found


def string_table(resources, language=0):
    """{string id: text} from the RT_STRING blocks of one language."""
    strings = {}
    for (kind, block, lang), data in resources.items():
        if kind != RT_STRING or lang != language:
            continue
        offset = 0
        for index in range(16):
            (length,) = struct.unpack_from("<H", data, offset)
            offset += 2
            if length:
                strings[(block - 1) * 16 + index] = data[offset:offset + 2 * length].decode("utf-16-le")
            offset += 2 * length
    return strings


def icon_group(data):
    """[(width, height, bit count, bytes, icon id)] of an RT_GROUP_ICON resource."""
    _reserved, kind, count = struct.unpack_from("<HHH", data)
    if kind != 1:
        raise PEError(f"icon group of type {kind}")
    images = []
    for i in range(count):
        width, height, _colours, _reserved, _planes, bits, size, icon_id = \
            struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
        images.append((width or 256, height or 256, bits, size, icon_id))
    return images


def _version_node(data, offset):
    """One node of a version resource: (key, value bytes, is text, children, end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    if length < 6 or offset + length > len(data):
        raise PEError(f"version node at {offset} of length {length} overruns its resource")
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    at = (key_end + 2 + 3) & ~3
    size = value_length * 2 if is_text else value_length  # text lengths count UTF-16 units
    value = data[at:at + size]
    children = []
    child = (at + size + 3) & ~3
    while child < end:
        node = _version_node(data, child)
        children.append(node)
        child = (node[4] + 3) & ~3
    return key, value, bool(is_text), children, end


def version_info(data):
    """Reads an RT_VERSION resource: (fixed, strings, translations), where
    fixed holds the VS_FIXEDFILEINFO fields by name, strings maps each
    StringTable block's key (such as "041104B0") to {name: text}, and
    translations lists the (language, code page) pairs of VarFileInfo."""
    key, value, _text, children, _end = _version_node(data, 0)
    if key != "VS_VERSION_INFO":
        raise PEError(f"version resource keyed {key!r}")
    names = ("signature", "struct_version", "file_version_ms", "file_version_ls",
             "product_version_ms", "product_version_ls", "flags_mask", "flags", "os", "type",
             "subtype", "date_ms", "date_ls")
    fixed = dict(zip(names, struct.unpack_from("<13I", value))) if len(value) >= 52 else {}
    strings, translations = {}, []
    for child_key, _value, _text, grandchildren, _end in children:
        if child_key == "StringFileInfo":
            for table_key, _v, _t, entries, _e in grandchildren:
                strings[table_key] = {name: text.decode("utf-16-le").rstrip("\0")
                                      for name, text, _t2, _c, _e2 in entries}
        elif child_key == "VarFileInfo":
            for var_key, var_value, _t, _c, _e in grandchildren:
                if var_key == "Translation":
                    translations += [struct.unpack_from("<HH", var_value, i)
                                     for i in range(0, len(var_value) - 3, 4)]
    return fixed, strings, translations
