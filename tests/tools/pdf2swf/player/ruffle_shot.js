#!/usr/bin/env node
// Plays SWF movies in Ruffle inside Debian's headless chromium and writes a PNG of exactly
// the stage for each.
//
// Usage: ruffle_shot.js [--at drawn|loaded] [--after MS] [--click X,Y | --keys K,...]
//                       [--log FILE] MOVIE.swf SCALE OUT.png [...]
//
// Each movie is shown at its stage size times SCALE, in CSS pixels at a device pixel ratio
// of 1, so a 612x792 pt stage at scale 3 gives a 1836x2376 PNG, the size of
// `pdftoppm -r 216`. With --at drawn (the default) the shot is taken once the stage shows
// something other than its background and has stopped changing; with --at loaded it is
// taken MS after Ruffle's "loadeddata" event (default 500: long enough for the player's
// first tick, far shorter than a page of today's movies lasts, 4 s, so the shot is what
// the movie shows on loading).
// --click X,Y (with --at loaded) clicks the stage at (X, Y), in stage pixels, MS after
// loading, and takes the shot once the stage differs from before the click and has stopped
// changing, for as long as that takes up to CHANGE_MS.
// --keys K1,K2,... (with --at loaded) focuses the movie MS after loading by clicking the
// middle of its stage, then takes each step in turn: a key name (as Playwright names them:
// ArrowRight, PageDown, Home, End, Space ...) is pressed; "shot" waits until the stage
// differs from the last shot (or from the stage after the click) and has stopped changing,
// for as long as that takes up to CHANGE_MS; "still" does the same but waits MS at most, so
// that a stage that does not change is shot after MS. Each writes OUT with the shot's number
// before its extension (pages.png: pages.1.png, pages.2.png ...).
// --log FILE appends one JSON line per movie: its stage, frame rate and when (ms after the
// load started) the event came and the stage first changed.
'use strict';

const {execFileSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {chromium} = require('playwright-core');

const RUFFLE = path.join(__dirname, 'node_modules', '@ruffle-rs', 'ruffle');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const PARALLEL = Number(process.env.RUFFLE_SHOT_PARALLEL || 3);
const POLL_MS = 50;
// Long enough for any change a key or timer makes to show, on the slowest machine.
const CHANGE_MS = 30000;

// Stage size in twips and frame rate, read from the SWF header (FWS, zlib's CWS or LZMA's
// ZWS).
function movieHeader(file) {
    let bytes = fs.readFileSync(file);
    const signature = bytes.toString('latin1', 0, 3);
    if (signature === 'CWS') {
        bytes = Buffer.concat([bytes.subarray(0, 8), zlib.inflateSync(bytes.subarray(8))]);
    } else if (signature === 'ZWS') {
        // Node reads no LZMA; xz does, in the .lzma form: the coder's properties, the
        // uncompressed length in 8 bytes, the stream.
        const length = Buffer.alloc(8);
        length.writeBigUInt64LE(BigInt(bytes.readUInt32LE(4) - 8));
        const alone = Buffer.concat([bytes.subarray(12, 17), length, bytes.subarray(17)]);
        const body = execFileSync('xz', ['--format=lzma', '--decompress', '--stdout'],
                                  {input: alone, maxBuffer: 1 << 30});
        bytes = Buffer.concat([bytes.subarray(0, 8), body]);
    } else if (signature !== 'FWS') {
        throw new Error(`${file}: not an FWS, CWS or ZWS movie`);
    }
    let bit = 8 * 8;
    const bits = (n) => {
        let value = 0;
        for (let i = 0; i < n; ++i, ++bit) {
            value = value * 2 + ((bytes[bit >> 3] >> (7 - (bit & 7))) & 1);
        }
        return value;
    };
    const signed = (n) => {
        const value = bits(n);
        return n > 0 && value >= 2 ** (n - 1) ? value - 2 ** n : value;
    };
    const n = bits(5);
    const [xMin, xMax, yMin, yMax] = [signed(n), signed(n), signed(n), signed(n)];
    const offset = Math.ceil(bit / 8);
    return {
        widthTwips: xMax - xMin,
        heightTwips: yMax - yMin,
        frameRate: bytes.readUInt16LE(offset) / 256,
    };
}

const PAGE = `<!doctype html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; padding: 0; overflow: hidden; background: #808080; }
#stage { position: absolute; left: 0; top: 0; }</style>
<script src="/ruffle/ruffle.js"></script></head>
<body><div id="stage"></div></body></html>`;

const TYPES = {'.js': 'text/javascript', '.wasm': 'application/wasm', '.map': 'application/json'};

// Loopback only, on a free port; serves Ruffle, the page and the movies of this run.
function startServer(movies) {
    const server = http.createServer((request, response) => {
        const url = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        let file = null;
        let type = 'application/octet-stream';
        if (url === '/') {
            response.writeHead(200, {'Content-Type': 'text/html'});
            response.end(PAGE);
            return;
        }
        if (url.startsWith('/ruffle/')) {
            const name = path.normalize(url.slice('/ruffle/'.length));
            if (!name.startsWith('..')) {
                file = path.join(RUFFLE, name);
                type = TYPES[path.extname(name)] || type;
            }
        } else if (url.startsWith('/movie/')) {
            file = movies[Number(url.slice('/movie/'.length))];
            type = 'application/x-shockwave-flash';
        }
        fs.readFile(file || '', (error, data) => {
            if (error) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, {'Content-Type': type});
            response.end(data);
        });
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Runs in the page: starts the movie and resolves on Ruffle's "loadeddata" event.
async function startMovie({index, width, height}) {
    const stage = document.getElementById('stage');
    stage.style.width = `${width}px`;
    stage.style.height = `${height}px`;
    const player = window.RufflePlayer.newest().createPlayer();
    player.style.width = `${width}px`;
    player.style.height = `${height}px`;
    player.style.display = 'block';
    stage.appendChild(player);
    const started = performance.now();
    const loaded = new Promise((resolve) => {
        player.addEventListener('loadeddata', () => {
            resolve({loadedMs: performance.now() - started});
        }, {once: true});
    });
    player.ruffle().load({
        url: `/movie/${index}`,
        autoplay: 'on',
        unmuteOverlay: 'hidden',
        splashScreen: false,
        preloader: false,
        letterbox: 'off',
        contextMenu: 'off',
        backgroundColor: null,
        quality: 'best',
        logLevel: 'warn',
    });
    return loaded;
}

function sameBuffers(a, b) {
    return a && b && a.length === b.length && a.equals(b);
}

// Without a graphics card, Ruffle's first mouseover opens a notice over the stage that would
// take a click: let it open, then close it, and click.
async function clickStage(page, x, y) {
    await page.mouse.move(x, y);
    await page.evaluate(() => {
        for (const player of document.querySelectorAll('#stage > *')) {
            const notice = player.shadowRoot &&
                player.shadowRoot.getElementById('hardware-acceleration-modal');
            if (notice) {
                notice.classList.add('hidden');
            }
        }
    });
    await page.mouse.click(x, y);
}

// The stage once it differs from `last` and has stopped changing, or as it is after `waitMs`.
async function nextPicture(page, clip, last, waitMs) {
    const deadline = Date.now() + waitMs;
    let previous = null;
    for (;;) {
        await page.waitForTimeout(POLL_MS);
        const next = await page.screenshot({clip, type: 'png'});
        const changed = !sameBuffers(next, last);
        if ((changed && sameBuffers(next, previous)) || Date.now() > deadline) {
            return next;
        }
        previous = next;
    }
}

function numbered(out, n) {
    const extension = path.extname(out);
    return out.slice(0, out.length - extension.length) + `.${n}` + extension;
}

async function shoot(browser, job, log) {
    const header = movieHeader(job.movie);
    const width = Math.round(header.widthTwips / 20 * job.scale);
    const height = Math.round(header.heightTwips / 20 * job.scale);
    const context = await browser.newContext({viewport: {width, height}, deviceScaleFactor: 1});
    const page = await context.newPage();
    const messages = [];
    page.on('console', (message) => messages.push(message.text()));
    page.on('pageerror', (error) => messages.push(String(error)));
    try {
        await page.goto(job.base + '/');
        await page.waitForFunction(() => window.RufflePlayer && window.RufflePlayer.newest());
        const clip = {x: 0, y: 0, width, height};
        const started = Date.now();
        const loaded = page.evaluate(startMovie, {index: job.index, width, height});
        const record = {movie: job.movie, scale: job.scale, width, height, frameRate: header.frameRate};
        const result = await loaded;
        record.loadedMs = Math.round(result.loadedMs);
        const loadedAt = Date.now();
        let clicked = null;
        if (job.at === 'loaded') {
            await page.waitForTimeout(job.after);
            if (job.click) {
                const [x, y] = job.click.map((v) => v * job.scale);
                const before = await page.screenshot({clip, type: 'png'});
                await clickStage(page, x, y);
                clicked = await nextPicture(page, clip, before, CHANGE_MS);
            }
            if (job.keys) {
                await clickStage(page, width / 2, height / 2);
                let last = await page.screenshot({clip, type: 'png'});
                let shots = 0;
                for (const step of job.keys) {
                    if (step === 'shot' || step === 'still') {
                        last = await nextPicture(page, clip, last,
                                                 step === 'shot' ? CHANGE_MS : job.after);
                        fs.writeFileSync(numbered(job.out, ++shots), last);
                    } else {
                        await page.keyboard.press(step);
                    }
                }
            }
        }
        let shot = clicked || await page.screenshot({clip, type: 'png'});
        record.shotAfterLoadedMs = Date.now() - loadedAt;
        if (job.at === 'drawn') {
            // Until something is drawn the stage shows the page's grey or the movie's
            // background; a movie's first frame may come one frame interval after loading.
            const blank = shot;
            const deadline = Date.now() + 1000 / header.frameRate + 3000;
            let previous = null;
            for (;;) {
                await page.waitForTimeout(POLL_MS);
                const next = await page.screenshot({clip, type: 'png'});
                if (!sameBuffers(next, blank) && record.drawnMs === undefined) {
                    record.drawnMs = Date.now() - started;
                }
                if ((record.drawnMs !== undefined && sameBuffers(next, previous)) || Date.now() > deadline) {
                    shot = next;
                    break;
                }
                previous = next;
            }
        }
        fs.writeFileSync(job.out, shot);
        if (log) {
            fs.appendFileSync(log, JSON.stringify(record) + '\n');
        }
        const errors = messages.filter((text) => /error|panic/i.test(text));
        if (errors.length) {
            process.stderr.write(`${job.movie}: ${errors.join('\n')}\n`);
        }
    } finally {
        await context.close();
    }
}

async function main() {
    const args = process.argv.slice(2);
    let at = 'drawn';
    let log = null;
    let after = 500;
    let click = null;
    let keys = null;
    while (args.length && args[0].startsWith('--')) {
        const option = args.shift();
        if (option === '--at') {
            at = args.shift();
        } else if (option === '--after') {
            after = Number(args.shift());
        } else if (option === '--click') {
            click = args.shift().split(',').map(Number);
        } else if (option === '--keys') {
            keys = args.shift().split(',');
        } else if (option === '--log') {
            log = args.shift();
        } else {
            throw new Error(`unknown option ${option}`);
        }
    }
    if (args.length === 0 || args.length % 3 !== 0 || !['drawn', 'loaded'].includes(at) ||
        (click && (at !== 'loaded' || click.length !== 2 || click.some(Number.isNaN))) ||
        (keys && (at !== 'loaded' || click))) {
        process.stderr.write('usage: ruffle_shot.js [--at drawn|loaded] [--after MS] [--click X,Y | --keys K,...] [--log FILE] MOVIE.swf SCALE OUT.png [...]\n');
        process.exit(2);
    }
    const jobs = [];
    for (let i = 0; i < args.length; i += 3) {
        jobs.push({index: jobs.length, movie: path.resolve(args[i]), scale: Number(args[i + 1]), out: args[i + 2], at, after, click, keys});
    }
    const server = await startServer(jobs.map((job) => job.movie));
    const base = `http://127.0.0.1:${server.address().port}`;
    // Root in CI has no user namespace for chromium's sandbox, and there is no display.
    const browser = await chromium.launch({
        executablePath: CHROMIUM,
        headless: true,
        args: ['--no-sandbox', '--disable-dev-shm-usage', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
    });
    try {
        let next = 0;
        const worker = async () => {
            while (next < jobs.length) {
                const job = jobs[next++];
                await shoot(browser, {...job, base}, log);
            }
        };
        await Promise.all(Array.from({length: Math.min(PARALLEL, jobs.length)}, worker));
    } finally {
        await browser.close();
        server.close();
    }
}

main().catch((error) => {
    process.stderr.write(`${error.stack || error}\n`);
    process.exit(1);
});
