// The resources of the built Windows executable, read from the file itself with the MinGW
// objdump and icoutils' wrestool: subsystem, static linking, icon group, version record, manifest.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const exe = path.resolve(root, process.env.VESTROLANDE_EXE || 'build/mingw/host/Vestrolande.exe');

const run = (program, args) => execFileSync(program, args, { maxBuffer: 64 * 1024 * 1024 });
const resource = (...selectors) => run('wrestool', ['--extract', '--raw', ...selectors, exe]);

// One block of a version record: length, value length, type, UTF-16 key, value, child blocks,
// each part starting on a 32-bit boundary.
function versionBlock(buffer, start) {
  const align = (offset) => (offset + 3) & ~3;
  const length = buffer.readUInt16LE(start);
  const valueLength = buffer.readUInt16LE(start + 2);
  const isText = buffer.readUInt16LE(start + 4) === 1;
  let offset = start + 6;
  let key = '';
  for (let unit = buffer.readUInt16LE(offset); unit !== 0; unit = buffer.readUInt16LE(offset)) {
    key += String.fromCharCode(unit);
    offset += 2;
  }
  offset = align(offset + 2);
  const valueBytes = isText ? valueLength * 2 : valueLength;
  const raw = buffer.subarray(offset, offset + valueBytes);
  const value = isText ? raw.toString('utf16le').replace(/\0+$/, '') : raw;
  offset = align(offset + valueBytes);
  const children = [];
  while (offset < start + length) {
    const child = versionBlock(buffer, offset);
    children.push(child);
    offset = align(offset + child.length);
  }
  return { key, length, value, children };
}

describe('the Windows executable', () => {
  it('is a GUI-subsystem program that needs no DLL beside it', () => {
    const headers = run('x86_64-w64-mingw32-objdump', ['-p', exe]).toString();
    assert.match(headers, /^Subsystem\s+00000002\s+\(Windows GUI\)$/m);
    const dlls = [...headers.matchAll(/DLL Name: (\S+)/g)].map((match) => match[1].toLowerCase());
    assert.ok(dlls.includes('kernel32.dll'));
    const system = new Set(['kernel32.dll', 'user32.dll', 'shell32.dll', 'msvcrt.dll', 'ws2_32.dll', 'mswsock.dll',
      'bcrypt.dll', 'advapi32.dll', 'ole32.dll']);
    assert.deepEqual(dlls.filter((dll) => !system.has(dll)), [], 'only DLLs that come with Windows');
  });

  it('carries icon group 1 of seven 32-bit PNG images, 16 to 256 pixels', () => {
    const listing = run('wrestool', ['--list', exe]).toString();
    assert.match(listing, /^--type=14 --name=1 --language=1033 /m);
    const group = resource('--type=14', '--name=1');
    assert.deepEqual([group.readUInt16LE(0), group.readUInt16LE(2), group.readUInt16LE(4)], [0, 1, 7]);
    const sizes = [];
    for (let n = 0; n < 7; n += 1) {
      const entry = group.subarray(6 + n * 14, 6 + (n + 1) * 14);
      const size = entry[0] || 256;
      const id = entry.readUInt16LE(12);
      assert.equal(entry.readUInt16LE(6), 32, `bits a pixel of image ${id}`);
      const image = resource('--type=3', `--name=${id}`);
      assert.equal(image.length, entry.readUInt32LE(8), `size of image ${id}`);
      assert.ok(image.subarray(0, 8).equals(Buffer.from('89504e470d0a1a0a', 'hex')), `image ${id} is a PNG`);
      assert.equal(image.toString('latin1', 12, 16), 'IHDR');
      assert.deepEqual([image.readUInt32BE(16), image.readUInt32BE(20)], [size, size], `dimensions of image ${id}`);
      assert.deepEqual([image[24], image[25]], [8, 6], `image ${id} is 8-bit RGBA`);
      sizes.push(size);
    }
    assert.deepEqual(sizes, [16, 24, 32, 48, 64, 128, 256]);
  });

  it('carries the version record 1.0.0', () => {
    const record = versionBlock(resource('--type=16', '--name=1'), 0);
    assert.equal(record.key, 'VS_VERSION_INFO');
    const fixed = record.value;
    assert.equal(fixed.readUInt32LE(0), 0xfeef04bd);
    const version = (high, low) => [high >>> 16, high & 0xffff, low >>> 16, low & 0xffff].join('.');
    assert.equal(version(fixed.readUInt32LE(8), fixed.readUInt32LE(12)), '1.0.0.0', 'file version');
    assert.equal(version(fixed.readUInt32LE(16), fixed.readUInt32LE(20)), '1.0.0.0', 'product version');
    assert.equal(fixed.readUInt32LE(32), 0x40004, 'for Windows NT, 32-bit or later');
    assert.equal(fixed.readUInt32LE(36), 1, 'an application');

    const strings = record.children.find((block) => block.key === 'StringFileInfo');
    assert.deepEqual(strings.children.map((table) => table.key.toUpperCase()), ['040904B0']);
    const values = Object.fromEntries(strings.children[0].children.map((entry) => [entry.key, entry.value]));
    assert.deepEqual({
      FileDescription: values.FileDescription, FileVersion: values.FileVersion, InternalName: values.InternalName,
      OriginalFilename: values.OriginalFilename, ProductName: values.ProductName, ProductVersion: values.ProductVersion,
    }, {
      FileDescription: 'Vestrolande', FileVersion: '1.0.0', InternalName: 'Vestrolande',
      OriginalFilename: 'Vestrolande.exe', ProductName: 'Vestrolande', ProductVersion: '1.0.0',
    });
    const translation = record.children.find((block) => block.key === 'VarFileInfo').children[0];
    assert.equal(translation.key, 'Translation');
    assert.deepEqual([translation.value.readUInt16LE(0), translation.value.readUInt16LE(2)], [0x0409, 0x04b0]);
  });

  it('carries the manifest: Tarmolin.Vestrolande, asInvoker, Windows 10 and 11', () => {
    const manifest = resource('--type=24', '--name=1').toString('utf8');
    const identity = /<assemblyIdentity\b([^>]*)\/>/.exec(manifest)[1];
    assert.match(identity, /\btype="win32"/);
    assert.match(identity, /\bname="Tarmolin\.Vestrolande"/);
    assert.match(identity, /\bversion="1\.0\.0\.0"/);
    assert.match(manifest, /<description>Vestrolande<\/description>/);
    assert.match(manifest, /<requestedExecutionLevel level="asInvoker" uiAccess="false"\/>/);
    const systems = [...manifest.matchAll(/<supportedOS Id="([^"]+)"\/>/g)].map((match) => match[1]);
    assert.deepEqual(systems, ['{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}']);
  });
});
