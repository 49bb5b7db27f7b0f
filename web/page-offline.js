// Offline play: a service worker keeps the page's files (browsers give service workers only to
// secure pages; elsewhere the page loads from the network as ever).

export const keepForOffline = () => {
    if ('serviceWorker' in navigator) {
        navigator.serviceWorker.register('service-worker.js').catch(error => {
            console.warn('offline play is off:', error);
        });
    }
};
