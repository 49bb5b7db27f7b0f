// Bundles the page's own modules into the one file the page loads, with esbuild from the build's
// npm packages, the compile hint first: node bundle.mjs NPM_FOLDER ENTRY OUTPUT COMPILE_HINT
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [npmFolder, entry, output, compileHint] = process.argv.slice(2);
const esbuild = createRequire(path.join(npmFolder, 'package.json'))('esbuild');
esbuild.buildSync({
    entryPoints: [entry], bundle: true, format: 'esm', charset: 'utf8', outfile: output, logLevel: 'warning',
    banner: { js: readFileSync(compileHint, 'utf8').trimEnd() },
});
