// The bell: a short beep, once the page has been clicked or typed into (before that, browsers
// keep a page silent): sound is started at the first key or click.

let audio = null;
const allowSound = () => {
    document.removeEventListener('keydown', allowSound, true);
    document.removeEventListener('pointerdown', allowSound, true);
    audio = new AudioContext();
    audio.resume();
};
document.addEventListener('keydown', allowSound, true);
document.addEventListener('pointerdown', allowSound, true);

export const beep = () => {
    if (!audio || audio.state !== 'running') {
        return;
    }
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.frequency.value = 880;
    volume.gain.value = 0.1;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.1);
};
