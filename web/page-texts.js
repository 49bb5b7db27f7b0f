// The texts the page itself shows, in both languages of the game, and the message that takes the
// game's place when it cannot run here.

export const kTexts = {
    noWebAssembly: {
        pl: 'Ta przeglądarka nie uruchamia WebAssembly, w którym działa gra.',
        en: 'This browser does not run WebAssembly, which the game runs on.',
    },
    notLoaded: file => ({
        pl: `Nie udało się wczytać gry (${file}). Wczytaj stronę ponownie.`,
        en: `The game could not be loaded (${file}). Reload the page to try again.`,
    }),
    missing: file => ({
        pl: `Na serwerze brakuje pliku gry ${file}: tej strony nie da się teraz otworzyć.`,
        en: `The game's file ${file} is missing from the server: the page cannot be opened now.`,
    }),
    newVersion: {
        pl: 'Jest nowa wersja gry: wczytaj stronę ponownie, aby w nią zagrać.',
        en: 'A new version of the game is here: reload the page to play it.',
    },
    recordsNotKept: {
        pl: 'Przeglądarka nie pozwala tej stronie zapisywać danych: wyniki nie zostaną zachowane.',
        en: 'The browser does not let this page store data: records will not be kept.',
    },
};

// A text as page content: the Polish part marked as Polish for screen readers' voices.
export const bothLanguages = text => {
    const polish = document.createElement('span');
    polish.lang = 'pl';
    polish.textContent = text.pl;
    return [polish, ` | ${text.en}`];
};

// The file of the game that did not load: missing from the server (a reload would not help), or
// failed on the way.
export const failToLoad = async file => {
    let status = 0;
    try {
        status = (await fetch(file, { method: 'HEAD', cache: 'no-store' })).status;
    } catch {
        // the network failed: a reload may help
    }
    fail(status === 404 ? kTexts.missing(file) : kTexts.notLoaded(file));
};

let failed = false;
export const hasFailed = () => failed;

// The game cannot run: its message in place of the page.
export const fail = text => {
    if (failed) {
        return;
    }
    failed = true;
    document.getElementById('page').classList.add('failed');
    const failure = document.getElementById('failure');
    failure.replaceChildren(...bothLanguages(text));
    failure.hidden = false;
};
