#!/usr/bin/env python3
"""Generates a sample game folder for trying Kelvane out, made of bytes of
its own (no game data): Morrowind.exe, two masters that name shared sounds,
loose plugins with the meshes, textures, icons and sounds they name, and a
folder of mod archives, one of which differs from another in a shared
texture so that installing both asks Keep or Replace.

    make_demo.py FOLDER      # FOLDER/Morrowind (the game), FOLDER/Mods
"""
import os
import random
import shutil
import sys
import zipfile


def filler(rng, length):
    # High bytes: none of them can be taken for part of a file name.
    return bytes(rng.randrange(0x80, 0x100) for _ in range(length))


def game_file(magic, names, rng, padding=48):
    out = bytearray(magic) + filler(rng, 64)
    for name in names:
        out += b'\0' + name.encode('ascii') + b'\0' + filler(rng, padding)
    return bytes(out)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main():
    top = sys.argv[1]
    rng = random.Random(1507)
    game = os.path.join(top, 'Morrowind')
    data = os.path.join(game, 'Data Files')
    mods = os.path.join(top, 'Mods')
    for folder in (game, mods):
        shutil.rmtree(folder, ignore_errors=True)

    write(os.path.join(game, 'Morrowind.exe'), b'MZ' + bytes(126))
    shared = ['Fx\\item\\bookpag1.wav', 'Fx\\item\\potion.wav', 'Vo\\misc\\hello.mp3',
              'Cr\\rat\\moan.wav', 'Fx\\magic\\bell.wav']
    write(os.path.join(data, 'Morrowind.esm'), game_file(b'TES3', shared + ['ambient\\wind.wav'], rng))
    write(os.path.join(data, 'Tribunal.esm'), game_file(b'TES3', ['Fx\\magic\\bell.wav', 'Vo\\misc\\guard.mp3'], rng))
    for sound in shared:
        write(os.path.join(data, 'Sound', *sound.split('\\')), b'RIFF' + filler(rng, 2000))

    # Loose plugins and what they name.
    write(os.path.join(data, 'Meshes', 'lantern', 'brass.nif'),
          game_file(b'NIF', ['lantern_brass.dds', 'glass.tga'], rng))
    write(os.path.join(data, 'Meshes', 'lantern', 'paper.nif'), game_file(b'NIF', ['paper.tga'], rng))
    write(os.path.join(data, 'Textures', 'lantern_brass.dds'), b'DDS ' + filler(rng, 40000))
    write(os.path.join(data, 'Textures', 'glass.tga'), b'TGA' + filler(rng, 9000))
    write(os.path.join(data, 'Textures', 'paper.dds'), b'DDS ' + filler(rng, 12000))
    write(os.path.join(data, 'Icons', 'lantern', 'brass.tga'), b'TGA' + filler(rng, 3000))
    write(os.path.join(data, 'Sound', 'Fx', 'lantern', 'flicker.wav'), b'RIFF' + filler(rng, 30000))
    write(os.path.join(data, 'Lanterns of the Ashlands.esp'),
          game_file(b'TES3', ['lantern\\brass.nif', 'lantern\\paper.nif', 'lantern\\brass.tga',
                              'Fx\\lantern\\flicker.wav', 'Fx\\item\\potion.wav'], rng))
    write(os.path.join(data, 'BookArt', 'quiet_map.bmp'), b'BM' + filler(rng, 20000))
    write(os.path.join(data, 'Quiet Roads.esp'),
          game_file(b'TES3', ['quiet_map.bmp', 'Fx\\magic\\bell.wav'], rng))

    # Mod archives.
    os.makedirs(mods, exist_ok=True)
    banner = b'DDS ' + filler(rng, 60000)
    archives = {
        'Balmora Banners.zip': [
            ('Data Files/Meshes/banners/balmora.nif', game_file(b'NIF', ['banners\\balmora.dds'], rng)),
            ('Data Files/Textures/banners/balmora.dds', banner),
            ('Data Files/Balmora Banners.esp', game_file(b'TES3', ['banners\\balmora.nif'], rng)),
            ('Readme.txt', b'Banners for the streets of Balmora.\r\n'),
        ],
        'Banner Recolour.zip': [
            ('Textures/banners/balmora.dds', b'DDS ' + filler(rng, 60000)),
            ('Banner Recolour.esp', game_file(b'TES3', [], rng)),
        ],
        'Signposts.zip': [
            ('Meshes/signs/post.nif', game_file(b'NIF', ['signs\\post.dds'], rng)),
            ('Textures/signs/post.dds', b'DDS ' + filler(rng, 150000)),
            ('Icons/signs/post.tga', b'TGA' + filler(rng, 2000)),
            ('Signposts.esp', game_file(b'TES3', ['signs\\post.nif'], rng)),
        ],
    }
    for name, entries in archives.items():
        with zipfile.ZipFile(os.path.join(mods, name), 'w', zipfile.ZIP_DEFLATED) as archive:
            for entry, content in entries:
                archive.writestr(entry, content)


if __name__ == '__main__':
    main()
