#!/usr/bin/python3
"""Opens and seals store files from nothing but their format.

A store file is empty (no text) or a 24-byte nonce followed by a libsodium secretbox of the
GBK plain text; the key is the 32-byte unkeyed BLAKE2b hash of the password's GB18030 bytes.

    read_store.py open FILE PASSWORD    writes FILE's plain bytes to standard output
    read_store.py seal FILE PASSWORD    seals the plain bytes read from standard input into FILE
"""

import sys

import nacl.encoding
import nacl.hash
import nacl.secret
import nacl.utils

NONCE_SIZE = 24


def key_of(password):
    return nacl.hash.generichash(password.encode("gb18030"), digest_size=32,
                                 encoder=nacl.encoding.RawEncoder)


def open_bytes(data, password):
    if not data:
        return b""
    box = nacl.secret.SecretBox(key_of(password))
    return box.decrypt(data[NONCE_SIZE:], data[:NONCE_SIZE])


def seal_bytes(plain, password):
    if not plain:
        return b""
    nonce = nacl.utils.random(NONCE_SIZE)
    box = nacl.secret.SecretBox(key_of(password))
    return nonce + box.encrypt(plain, nonce).ciphertext


def main(argv):
    if len(argv) != 4 or argv[1] not in ("open", "seal"):
        sys.stderr.write(__doc__)
        return 2
    mode, path, password = argv[1:]
    if mode == "open":
        with open(path, "rb") as f:
            sys.stdout.buffer.write(open_bytes(f.read(), password))
    else:
        with open(path, "wb") as f:
            f.write(seal_bytes(sys.stdin.buffer.read(), password))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
