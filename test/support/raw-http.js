// A deliberately plain HTTP/1.1 client over a raw socket, so tests control every byte sent:
// missing or odd Host headers, broken bodies, pipelining, slow headers.
const net = require('node:net');

// Sends `bytes` and resolves with everything received until the server closes the connection
// or `idleMs` pass without a byte.
function exchange(port, bytes, { idleMs = 15000, writeDelayMs = 0 } = {}) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    let timer;
    const finish = () => {
      clearTimeout(timer);
      socket.destroy();
      resolve(Buffer.concat(chunks));
    };
    const arm = () => {
      clearTimeout(timer);
      timer = setTimeout(finish, idleMs);
    };
    socket.on('connect', () => {
      arm();
      if (!writeDelayMs) socket.write(bytes);
      else setTimeout(() => socket.write(bytes), writeDelayMs);
    });
    socket.on('data', (chunk) => { chunks.push(chunk); arm(); });
    socket.on('end', finish);
    socket.on('close', finish);
    socket.on('error', (error) => {
      // A reset after the answer arrived still leaves the answer to read.
      if (chunks.length) finish(); else reject(error);
    });
  });
}

// Parses consecutive responses; `methods` tells which were answers to HEAD (no body follows).
function parseResponses(buffer, methods = []) {
  const responses = [];
  let offset = 0;
  while (offset < buffer.length) {
    const end = buffer.indexOf('\r\n\r\n', offset);
    if (end < 0) throw new Error(`Incomplete response header: ${buffer.subarray(offset).toString('latin1').slice(0, 200)}`);
    const lines = buffer.subarray(offset, end).toString('latin1').split('\r\n');
    const [, status] = /^HTTP\/1\.[01] (\d{3})/.exec(lines[0]) || [];
    if (!status) throw new Error(`Not an HTTP status line: ${lines[0]}`);
    const headers = lines.slice(1).map((line) => {
      const colon = line.indexOf(':');
      return [line.slice(0, colon).toLowerCase(), line.slice(colon + 1).trim()];
    });
    const header = (name) => (headers.find(([key]) => key === name) || [])[1];
    const length = Number(header('content-length') || 0);
    const bodyStart = end + 4;
    const head = methods[responses.length] === 'HEAD';
    const body = head ? Buffer.alloc(0) : buffer.subarray(bodyStart, bodyStart + length);
    responses.push({ status: Number(status), headers, header, body, text: body.toString('utf8') });
    offset = bodyStart + body.length;
  }
  return responses;
}

// Builds one request. `host` null leaves the Host header out; `headers` is a list of pairs.
function buildRequest({ method = 'GET', target = '/', host, headers = [], body, close = true }) {
  const lines = [`${method} ${target} HTTP/1.1`];
  if (host !== null) lines.push(`Host: ${host}`);
  for (const [name, value] of headers) lines.push(`${name}: ${value}`);
  const payload = body === undefined ? null : Buffer.isBuffer(body) ? body : Buffer.from(body);
  if (payload) lines.push(`Content-Length: ${payload.length}`);
  if (close) lines.push('Connection: close');
  const head = Buffer.from(lines.join('\r\n') + '\r\n\r\n', 'latin1');
  return payload ? Buffer.concat([head, payload]) : head;
}

// One request on its own connection; resolves with the parsed response.
async function request(port, options) {
  const received = await exchange(port, buildRequest({ host: `127.0.0.1:${port}`, ...options }), options);
  const [response] = parseResponses(received, [options.method || 'GET']);
  if (!response) throw new Error('The server closed the connection without an answer.');
  return response;
}

// An action request through the gate, with the instance's token.
async function api(host, body, options = {}) {
  const response = await request(host.port, {
    method: 'POST',
    target: '/api',
    headers: [['X-Quen-Token', host.token], ['Content-Type', 'application/json']],
    body: typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body),
    ...options,
  });
  return { ...response, reply: response.status === 200 ? JSON.parse(response.text) : undefined };
}

module.exports = { exchange, parseResponses, buildRequest, request, api };
