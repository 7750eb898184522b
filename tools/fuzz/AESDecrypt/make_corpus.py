#!/usr/bin/env python3
"""Writes the AES decryption seed corpus: the key choice, the key, the
steering of FilterFuzz (twelve bytes) and ciphertext made by the openssl
command (ECB and CBC, each key length), with damaged forms."""
import os
import subprocess

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
steer = bytes([0, 16, 0, 7, 1, 0, 0, 3, 0, 40, 0, 70])
plain = b"The quick brown fox jumps over the lazy dog. " * 3


def encrypt(key, cbc, iv, data):
    bits = 8 * len(key)
    argv = ["openssl", "enc", "-aes-%d-%s" % (bits, "cbc" if cbc else "ecb"), "-K", key.hex()]
    if cbc:
        argv += ["-iv", iv.hex()]
    return subprocess.run(argv, input=data, stdout=subprocess.PIPE, check=True).stdout


seeds = {}
for choice in range(6):
    cbc = choice >= 3
    key = bytes(range(1, 1 + 16 + 8 * (choice % 3)))
    iv = bytes(range(100, 116))
    cipher = (iv if cbc else b"") + encrypt(key, cbc, iv, plain)
    head = bytes([0, choice]) + key + steer
    seeds["good-%d" % choice] = head + cipher
    seeds["cut-%d" % choice] = head + cipher[:-5]
    seeds["flipped-%d" % choice] = head + cipher[:-1] + bytes([cipher[-1] ^ 0x55])
    seeds["empty-%d" % choice] = head
seeds["short-vector"] = bytes([0, 4]) + bytes(24) + steer + b"0123456789"
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
