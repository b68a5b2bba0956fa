"""A blocking client of WebDriver BiDi: commands sent over one WebSocket and
their replies matched by id.

Debian's python3-websockets (10.x) is asyncio only, so the socket lives on an
event loop of its own thread and each command waits for its reply here.
"""

import asyncio
import itertools
import json
import threading

import websockets


class BidiError(RuntimeError):
    pass


class BidiConnection:
    def __init__(self, address, timeout=30):
        self.loop = asyncio.new_event_loop()
        self.thread = threading.Thread(target=self.loop.run_forever, daemon=True)
        self.thread.start()
        self.ids = itertools.count(1)
        self.pending = {}
        self.socket = self._wait(self._connect(address), timeout)
        self.reader = asyncio.run_coroutine_threadsafe(self._read(), self.loop)

    @staticmethod
    async def _connect(address):
        return await websockets.connect(address, max_size=None, ping_interval=None)

    def _wait(self, coroutine, timeout):
        return asyncio.run_coroutine_threadsafe(coroutine, self.loop).result(timeout)

    async def _read(self):
        try:
            async for message in self.socket:
                reply = json.loads(message)
                waiting = self.pending.pop(reply.get("id"), None)
                if waiting is not None:
                    waiting.set_result(reply)
                # Events are not subscribed to; anything else is dropped.
        finally:
            for waiting in self.pending.values():
                waiting.set_exception(BidiError("the browser closed the connection"))
            self.pending.clear()

    async def _call(self, method, params):
        number = next(self.ids)
        reply = self.loop.create_future()
        self.pending[number] = reply
        await self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
        return await reply

    def send(self, method, params=None, timeout=60):
        reply = self._wait(self._call(method, params or {}), timeout)
        if reply.get("type") == "error":
            raise BidiError(f"{method}: {reply.get('error')}: {reply.get('message')}")
        return reply["result"]

    def close(self):
        try:
            self._wait(self.socket.close(), 10)
        except Exception:  # the browser may be gone already
            pass
        self.loop.call_soon_threadsafe(self.loop.stop)
        self.thread.join(10)
        if not self.thread.is_alive():
            self.loop.close()
