"""Writes a zip whose bytes depend only on the files packed: entries sorted by
name, every time the one of SOURCE_DATE_EPOCH, fixed permissions and system.

    reproducible_zip.py ZIP BASE FOLDER   packs BASE/FOLDER as FOLDER/ in ZIP
"""
import os
import sys
import time
import zipfile


def main():
    zip_path, base, folder = sys.argv[1:4]
    # Zip times are local times without zone, from 1980 on; the commit's UTC is taken as it is.
    stamp = max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800)
    date_time = time.gmtime(stamp)[:6]
    names = []
    for directory, subfolders, files in os.walk(os.path.join(base, folder)):
        subfolders.sort()
        relative = os.path.relpath(directory, base).replace(os.sep, "/")
        names.append(relative + "/")
        names.extend(relative + "/" + f for f in files)
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in sorted(names):
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 3  # Unix, so that the permissions below are read
            if name.endswith("/"):
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(os.path.join(base, name), "rb") as source:
                    archive.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    main()
