// The code as it stood at an older commit, for a benchmark that prints old and new figures side
// by side in one run: its ui/ and its host executable, read from git into
// build/bench-before/<commit>/ and built there once (a few minutes); later runs reuse the build.
const { execFileSync, execSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');

function codeBefore(commit) {
  let full;
  try {
    full = execFileSync('git', ['-C', root, 'rev-parse', '--verify', '--quiet', `${commit}^{commit}`], { encoding: 'utf8' }).trim();
  } catch {
    console.error(`The old figures need commit ${commit} from git: run the benchmark in a clone of the project that has it.`);
    process.exit(1);
  }
  const folder = path.join(root, 'build', 'bench-before', full.slice(0, 12));
  const source = path.join(folder, 'src');
  const build = path.join(folder, 'build');
  const executable = path.join(build, 'host', 'vestrolande');
  if (!fs.existsSync(executable)) {
    console.error(`Building the code of ${full.slice(0, 12)} once, in ${path.relative(root, folder)}, for the old figures…`);
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(source, { recursive: true });
    execSync(`git -C '${root}' archive --format=tar ${full} | tar -x -C '${source}'`);
    const quiet = { stdio: ['ignore', 'ignore', 'inherit'] };
    execFileSync('cmake', ['-S', source, '-B', build, '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DVESTROLANDE_TESTS=OFF'], quiet);
    execFileSync('cmake', ['--build', build, '--target', 'vestrolande', '--parallel', '2'], quiet);
  }
  return { commit: full, uiDir: path.join(source, 'ui'), executable };
}

module.exports = { codeBefore };
