// Writes each named file of the page's folder compressed beside it, as FILE.gz and FILE.br, for
// a static server that sends a file's compressed copy to a browser that takes it (the README's
// serve command). Run as node compress.mjs FOLDER FILE...
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [folder, ...files] = process.argv.slice(2);
for (const file of files) {
    const bytes = readFileSync(path.join(folder, file));
    writeFileSync(path.join(folder, `${file}.gz`), gzipSync(bytes, { level: 9 }));
    writeFileSync(path.join(folder, `${file}.br`), brotliCompressSync(bytes, {
        params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY },
    }));
}
