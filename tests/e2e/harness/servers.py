"""The stand-in servers (package server, collector) as child processes on
loopback ports."""

import os
import subprocess

from .settings import TOP, E2eError

class Server:
    """A stand-in server (tools/.../*.py) on a loopback port while it lives;
    port 0 picks a free one."""

    def __init__(self, script, arguments, port=0):
        self.process = subprocess.Popen(["python3", os.path.join(TOP, "tools", script), "--port", str(port)] + arguments,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        if len(line) != 2 or line[0] != "PORT" or (port and int(line[1]) != port):
            raise E2eError("%s did not start" % script)
        self.port = int(line[1])

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
