// Real textures for the cut-out benchmark's composites of the kind `textures`, from Debian's
// packages (scripts/install.sh bench): the tiles of GIMP's patterns (gimp-data) and crops of
// desktop wallpapers (gnome-backgrounds, mate-backgrounds). Those that look like something a
// garment is laid on (wood, stone, tiles, cloth, a rug, paper, grass), split between the three
// sets: the held-out sets' are not tuned on.
const fs = require('node:fs');
const path = require('node:path');

const PATTERNS = '/usr/share/gimp/2.0/patterns';
const WALLPAPERS = '/usr/share/backgrounds';
const TEXTURES = {
  tune: [
    'Wood/parque1.pat', 'Wood/pine.pat', 'Wood/wood1.pat', 'Wood/wood3.pat', 'Wood/wood5.pat', 'Wood/burlwood.pat',
    'Stone/brick.pat', 'Stone/granite1.pat', 'Stone/marble2.pat', 'Stone/pink_marble.pat', 'Stone/slate.pat', 'Stone/terra.pat',
    'Fabric/burlap.pat', 'Animal/leopard.pat', 'Paper/crinklepaper.pat', 'Legacy/sm_squares.pat', 'Food/java.pat',
    'gnome/licorice-l.webp', 'gnome/grid-d.webp', 'gnome/truchet-l.webp', 'gnome/wood-l.webp', 'mate/nature/Wood.jpg',
    'mate/abstract/Elephants.jpg',
  ],
  'held-out': [
    'Wood/parque2.pat', 'Wood/parque3.pat', 'Wood/walnut.pat', 'Wood/wood2.pat', 'Wood/wood4.pat', 'Wood/corkboard.pat',
    'Stone/ground1.pat', 'Stone/marble1.pat', 'Stone/marble3.pat', 'Stone/stone33.pat', 'Stone/amethyst.pat', 'Stone/rock.pat',
    'Animal/leather.pat', 'Paper/paper.pat', 'Legacy/bluesquares.pat', 'Legacy/qube1.pat', 'Food/choc_swirl.pat',
    'Plant/leaves.pat', 'Legacy/fibers.pat', 'gnome/licorice-d.webp', 'gnome/grid-l.webp', 'gnome/truchet-d.webp',
    'gnome/wood-d.webp', 'mate/nature/GreenMeadow.jpg',
  ],
  'held-out-2': [
    'Wood/bark.pat', 'Stone/cracked.pat', 'Stone/Moonfoot.pat', 'Stone/Craters.pat', 'Water/pool.pat', 'Legacy/recessed.pat',
    'Legacy/pastel.pat', 'Legacy/bluegrid.pat', 'Legacy/blueweb.pat', 'gnome/pixels-l.webp', 'gnome/pixels-d.webp',
    'mate/abstract/Silk.png', 'mate/desktop/MATE-Stripes-Light.png', 'mate/nature/Blinds.jpg', 'mate/nature/Garden.jpg',
  ],
};

const fileOf = (name) => (name.endsWith('.pat') ? path.join(PATTERNS, name) : path.join(WALLPAPERS, name));

// A GIMP pattern: a big-endian header (its size, version, width, height, bytes per pixel,
// "GPAT", the name) and the pixels, grey, grey and alpha, RGB or RGBA. Gives RGBA.
function readPattern(file) {
  const b = fs.readFileSync(file);
  const [headerSize, , width, height, depth] = [0, 4, 8, 12, 16].map((o) => b.readUInt32BE(o));
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    const o = headerSize + i * depth;
    const grey = depth < 3;
    rgba[i * 4] = b[o];
    rgba[i * 4 + 1] = grey ? b[o] : b[o + 1];
    rgba[i * 4 + 2] = grey ? b[o] : b[o + 2];
    rgba[i * 4 + 3] = 255;
  }
  return { width, height, rgba: rgba.toString('base64') };
}

// The set's textures as the benchmark's page takes them (CutoutBench.texturePainter), and the
// names of those this machine lacks.
function texturesOf(set) {
  const found = [];
  const missing = [];
  for (const name of TEXTURES[set]) {
    const file = fileOf(name);
    if (!fs.existsSync(file)) missing.push(name);
    else if (name.endsWith('.pat')) found.push({ name, tile: true, ...readPattern(file) });
    else found.push({ name, tile: false, url: `data:image/${{ '.webp': 'webp', '.png': 'png' }[path.extname(name)] || 'jpeg'};base64,${fs.readFileSync(file).toString('base64')}` });
  }
  return { found, missing };
}

module.exports = { TEXTURES, texturesOf };
