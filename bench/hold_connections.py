#!/usr/bin/env python3
"""Opens COUNT TCP connections to HOST:PORT and holds them idle until killed,
as idle or abandoned clients do; spread over the given source addresses (any
127.x.y.z is this machine). Prints "held N" once all are open.

    hold_connections.py HOST PORT COUNT SOURCE [SOURCE...]
"""
import signal
import socket
import sys


def main():
    host, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    sources = sys.argv[4:] or ["127.0.0.1"]
    held = []
    for i in range(count):
        connection = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        connection.bind((sources[i % len(sources)], 0))
        connection.connect((host, port))
        held.append(connection)
    print(f"held {len(held)}", flush=True)
    signal.sigwait({signal.SIGTERM, signal.SIGINT})


if __name__ == "__main__":
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
    main()
