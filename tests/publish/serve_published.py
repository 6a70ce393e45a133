#!/usr/bin/env python3
"""Serves a published folder on 127.0.0.1 for the browser check.

Prints the chosen port on its first line, logs "STATUS PATH" per request to the log file, and
puts a small recorder at the top of every page that notes console errors, uncaught errors and
failed loads in the attribute data-test-errors of the page's root element, where a DOM dump
shows them. The files on disk are not changed.
"""
import http.server
import io
import socketserver
import sys

RECORDER = b"""<script>
(function () {
  var errors = [];
  function note(text) {
    errors.push(String(text));
    document.documentElement.setAttribute("data-test-errors", JSON.stringify(errors));
  }
  var original = console.error;
  console.error = function () {
    note(Array.prototype.map.call(arguments, String).join(" "));
    return original.apply(console, arguments);
  };
  window.addEventListener("error", function (e) {
    var t = e.target;
    if (t && t !== window && t.tagName) {
      // A plug-in object without a plug-in fails to load before the runtime replaces it; the
      // browser shows nothing in the console for that.
      if (/^(OBJECT|EMBED)$/.test(t.tagName)) return;
      note("failed to load " + (t.src || t.href || t.tagName));
      return;
    }
    note(e.message || "error");
  }, true);
  window.addEventListener("unhandledrejection", function (e) { note("unhandled rejection: " + e.reason); });
})();
</script>
"""


def main():
    root, log_path = sys.argv[1], sys.argv[2]
    log = open(log_path, "a", buffering=1)

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def send_head(self):
            path = self.translate_path(self.path)
            if not path.lower().endswith((".htm", ".html")):
                return super().send_head()
            try:
                with open(path, "rb") as f:
                    body = f.read()
            except OSError:
                self.send_error(404)
                return None
            # After <head>, so a page keeps its doctype and its standards mode.
            at = body.lower().find(b"<head>")
            at = at + len(b"<head>") if at >= 0 else (3 if body.startswith(b"\xef\xbb\xbf") else 0)
            body = body[:at] + RECORDER + body[at:]
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return io.BytesIO(body)

        def log_request(self, code="-", size="-"):
            log.write("%s %s\n" % (code, self.path))

        def log_message(self, *args):
            pass

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True

    with Server(("127.0.0.1", 0), Handler) as server:
        print(server.server_address[1], flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
