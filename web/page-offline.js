// Offline play: a service worker keeps the page's files (browsers give service workers only to
// secure pages; elsewhere the page loads from the network as ever). A page loaded from the kept
// files of one version while the worker takes in the next says that a reload brings it.

export const keepForOffline = tellNewVersion => {
    if (!('serviceWorker' in navigator)) {
        return;
    }
    const keptBefore = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (keptBefore) {
            tellNewVersion();
        }
    });
    // Once the page has loaded: the worker fetches every file of the page again to keep it,
    // which the first screen does not wait for.
    const register = () => navigator.serviceWorker.register('service-worker.js').catch(error => {
        console.warn('offline play is off:', error);
    });
    if (document.readyState === 'complete') {
        register();
    } else {
        window.addEventListener('load', register, { once: true });
    }
};
