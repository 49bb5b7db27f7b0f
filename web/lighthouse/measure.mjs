// Lighthouse's figures for the page as the README's serve command sends it, printed and not
// checked: for mobile and for desktop, each of a few runs, the four category scores and the
// paint, blocking and layout shift figures, with the machine's load when the run began, then
// the median of each. Builds the page first (in build-web, as the README does) and brings in
// Lighthouse from this folder's lock file, in build-web/lighthouse, so the source tree is only
// read. Run as: node web/lighthouse/measure.mjs [runs [mobile|desktop]] (3 runs of both by
// default).
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
const build = path.join(source, 'build-web');
const runs = Number(process.argv[2] ?? 3);
const formFactors = process.argv[3] ? [process.argv[3]] : ['mobile', 'desktop'];
// A port of its own, beside the README's 8000 (which a player may use) and the tests' ones.
const kPort = 8500 + (process.pid % 400);
// Above this 1-minute load, the machine's other work shows in the figures.
const kBusyLoad = 6;

const run = (command, args, options = {}) => execFileSync(command, args, { stdio: 'inherit', ...options });

// The page, built as the README builds it (unless KESTRO_PAGE_DIR names a page built elsewhere).
if (!process.env.KESTRO_PAGE_DIR) {
    if (!existsSync(path.join(build, 'CMakeCache.txt'))) {
        run('emcmake', ['cmake', '-S', source, '-B', build]);
    }
    run('cmake', ['--build', build, '-j', '4']);
}

// Lighthouse, brought in again whenever the lock file changed.
const lighthouseDir = path.join(build, 'lighthouse');
const installed = path.join(lighthouseDir, 'node_modules', '.package-lock.json');
const lock = path.join(here, 'package-lock.json');
if (!existsSync(installed) || statSync(installed).mtimeMs < statSync(lock).mtimeMs) {
    mkdirSync(lighthouseDir, { recursive: true });
    for (const file of ['package.json', 'package-lock.json']) {
        copyFileSync(path.join(here, file), path.join(lighthouseDir, file));
    }
    run('npm', ['ci', '--no-audit', '--no-fund'], { cwd: lighthouseDir });
}
const lighthouse = path.join(lighthouseDir, 'node_modules', '.bin', 'lighthouse');

// Loaded only now: the page's test helpers take their packages from the build.
const { chromiumPath, serveAsReadme } = await import('../test/browser.mjs');

const kCategories = ['performance', 'accessibility', 'best-practices', 'seo'];
const kMetrics = [
    ['FCP', 'first-contentful-paint', value => `${(value / 1000).toFixed(2)} s`],
    ['LCP', 'largest-contentful-paint', value => `${(value / 1000).toFixed(2)} s`],
    ['TBT', 'total-blocking-time', value => `${Math.round(value)} ms`],
    ['CLS', 'cumulative-layout-shift', value => value.toFixed(3)],
];

// One Lighthouse run: { scores: { category: score }, metrics: { name: value } }.
const measure = (url, formFactor, output) => {
    const preset = formFactor === 'desktop' ? ['--preset=desktop'] : [];
    run(lighthouse, [url, ...preset, '--chrome-flags=--headless=new --no-sandbox',
        `--only-categories=${kCategories.join(',')}`, '--output=json', `--output-path=${output}`, '--quiet'],
    { env: { ...process.env, CHROME_PATH: chromiumPath() } });
    const report = JSON.parse(readFileSync(output, 'utf8'));
    return {
        scores: Object.fromEntries(kCategories.map(category => [category, report.categories[category].score])),
        metrics: Object.fromEntries(kMetrics.map(([name, audit]) => [name, report.audits[audit].numericValue])),
    };
};

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const line = ({ scores, metrics }) =>
    kCategories.map(category => `${category} ${scores[category].toFixed(2)}`).join(', ') + '; ' +
    kMetrics.map(([name, , shown]) => `${name} ${shown(metrics[name])}`).join(', ');

const server = await serveAsReadme(kPort);
const reports = mkdtempSync(path.join(tmpdir(), 'kestro-lighthouse-'));
try {
    const url = `http://127.0.0.1:${kPort}/`;
    for (const formFactor of formFactors) {
        const results = [];
        for (let index = 1; index <= runs; ++index) {
            const load = loadavg()[0];
            const result = measure(url, formFactor, path.join(reports, `${formFactor}-${index}.json`));
            results.push(result);
            console.log(`${formFactor} run ${index} (load ${load.toFixed(2)}${load > kBusyLoad ? ', busy' : ''}): ` +
                        line(result));
        }
        const pick = (part, name) => median(results.map(result => result[part][name]));
        console.log(`${formFactor}, median of ${runs}: ` + line({
            scores: Object.fromEntries(kCategories.map(category => [category, pick('scores', category)])),
            metrics: Object.fromEntries(kMetrics.map(([name]) => [name, pick('metrics', name)])),
        }));
    }
} finally {
    server.kill();
    rmSync(reports, { recursive: true, force: true });
}
