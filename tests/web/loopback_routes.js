// Runs before the web tests' main under Node: a loopback HTTP server with the routes the tests
// fetch. Its port is Module.loopbackPort.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  addRunDependency('loopback server');
  const http = require('http');
  const repeat = (s, n) => s.repeat(n);
  const answer = (res, status, body, headers = {}) => {
    res.writeHead(status, Object.assign({ 'Content-Type': 'text/plain; charset=utf-8' }, headers));
    res.end(body);
  };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const p = url.pathname;
    let m;
    if ((m = /^\/status\/(\d+)$/.exec(p))) return answer(res, Number(m[1]), 'success\n');
    if (p === '/short') return answer(res, 200, repeat('abc', 10));
    if (p === '/long') return answer(res, 200, repeat('0123456789', 1000));
    if (p === '/late') return answer(res, 200, repeat('a', 75) + 'success');
    if (p === '/moved') return answer(res, 302, '', { Location: '/short' });
    if (p === '/stall') return;  // accepts, never answers
    if (p === '/slow') return setTimeout(() => answer(res, 200, 'success\n'), 300);
    if (p === '/trickle') {
      const body = repeat('0123456789', 12);
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      let at = 0;
      const next = () => {
        if (at >= body.length) return res.end();
        res.write(body.slice(at, at + 3));
        at += 3;
        setTimeout(next, 2);
      };
      return next();
    }
    if (p === '/endless') {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      const timer = setInterval(() => {
        const piece = repeat('0123456789', 100);
        res.write(piece);
      }, 5);
      res.on('close', () => clearInterval(timer));
      return;
    }
    if (p === '/broken') {
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': '100' });
      res.write('success and then');
      return setTimeout(() => res.destroy(), 20);
    }
    answer(res, 404, 'not found\n');
  });
  server.listen(0, '127.0.0.1', () => {
    Module.loopbackPort = server.address().port;
    server.unref();
    removeRunDependency('loopback server');
  });
});
