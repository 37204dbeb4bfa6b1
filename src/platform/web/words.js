// The page's own words, in French and in English, after the browser's language; the
// program's screens stay French. The build puts this file before page.js, in one scope.
'use strict';

const Words = {
  fr: {
    title: 'pcxlens : une image sous la loupe',
    about: 'Une image de 320x200 pixels en 256 couleurs, sous une loupe de verre qui suit la souris ou le doigt, ' +
           'comme sur un PC sous DOS. Ouvrez une image (PCX, ou PNG, JPEG, GIF, BMP, WebP, SVG, convertie sur ' +
           'place), voyez l\'exemple, ou tapez le nom demo à l\'invite.',
    open: 'Ouvrir une image', sample: 'Voir l\'exemple', dropHint: 'ou déposez-la sur la page, ou collez-la',
    retry: 'Réessayer', again: 'Recommencer', cancel: 'Annuler', quit: 'Quitter',
    fullscreen: 'Plein écran', leaveFullscreen: 'Sortir du plein écran',
    zoomIn: 'Zoom plus', zoomOut: 'Zoom moins', typing: 'Écran texte : saisie', graphics: 'Écran graphique',
    hintGraphics: 'Échap ou clic : quitter · + / - : zoom',
    hintTouch: 'Touchez ou glissez : la loupe y va · deux doigts : zoom · Quitter : le bouton',
    hintText: 'Entrée : ouvrir · Échap : quitter',
    loading: 'Chargement du programme…',
    converting: (name) => `Conversion de ${name}…`,
    cancelled: (name) => `La conversion de ${name} est annulée.`,
    converted: (from, name) => `${from} a été converti en ${name} : 320x200 pixels, 256 couleurs.`,
    ended: (code) => 'Fin du programme, code de sortie ' + code,
    describe: (name, zoom) => `Image ${name} sous la loupe, zoom ${zoom} fois. Déplacez la souris ou le doigt pour ` +
      'promener la loupe ; plus et moins changent le zoom ; Échap, un clic ou le bouton Quitter quitte.',
    notLoaded: 'Le programme n\'a pas pu être chargé (pcxlens.wasm, demo.pcx) : la connexion est peut-être ' +
               'coupée. Vérifiez-la, puis réessayez.',
    broken: (what) => `Le programme s'est arrêté sur une erreur inattendue (${what}). Rechargez la page pour le relancer.`,
    asFile: 'Cette page doit venir d\'un serveur web : ouverte comme fichier (file://), le navigateur ne lui laisse ' +
            'pas charger le programme. Servez son dossier, par exemple avec « python3 -m http.server », puis ' +
            'ouvrez http://localhost:8000/.',
    otherSite: 'Seules les images de ce site s\'ouvrent par l\'adresse : choisissez ou déposez celle-ci, ou tapez le ' +
               'nom d\'une image à l\'invite.',
    tooLarge: (name, size) => `${name} fait ${size} : c'est trop pour une image de 320x200 (64 Mo au plus). ` +
                              'Choisissez une image plus petite.',
    megabytes: (n) => n.replace('.', ',') + ' Mo',
    link: 'Un lien déposé ne s\'ouvre pas ici : enregistrez l\'image sur votre appareil, puis déposez le fichier ' +
          'ou ouvrez-le avec « Ouvrir une image ».',
    nothing: 'Rien d\'une image dans ce qui a été déposé ou collé : déposez un fichier d\'image, ou ouvrez-en un ' +
             'avec « Ouvrir une image ».',
    several: (count, name) => `${count} fichiers à la fois : seul le premier, ${name}, est ouvert. ` +
                              'Ouvrez les autres un par un.',
    // Beside the program's report: what went wrong with the file, and what to do.
    empty: (name) => `${name} est vide (0 octet) : ce n'est pas une image. Ouvrez-en une autre.`,
    undecodable: (name, kind) => `${name} est une image ${kind}, que ce navigateur ne sait pas lire : ` +
      'enregistrez-la en JPEG ou en PNG (ou faites-en une capture d\'écran), puis ouvrez-la.',
    notPicture: (name) => `${name} n'est pas une image que ce navigateur sait lire (PCX, PNG, JPEG, GIF, BMP, ` +
                          'WebP, SVG) : ouvrez-en une autre.',
    misnamed: (name, kind) => `${name} porte le nom d'un PCX mais c'est une image ${kind} : renommez-la avec ` +
                              `l'extension de son format, puis ouvrez-la, elle sera convertie.`,
    otherPcx: (name) => `${name} est un PCX, mais pas de 320x200 pixels en 256 couleurs : ouvrez l'image ` +
                        'd\'origine (PNG, JPEG…) pour qu\'elle soit convertie ici, ou convertissez-la avec ' +
                        'pcxlens-convert.',
    damaged: (name) => `${name} est un PCX abîmé ou coupé : le programme n'a pas pu le lire jusqu'au bout. ` +
                       'Ouvrez-en une copie entière.',
    absent: (name) => `${name} n'est pas sur ce site : vérifiez l'adresse, ou ouvrez une image avec ` +
                      '« Ouvrir une image ».',
    typed: 'Seul l\'exemple, demo, est là pour l\'invite : ouvrez vos images avec « Ouvrir une image », ' +
           'ou déposez-les sur la page.',
  },
  en: {
    title: 'pcxlens: a picture under the lens',
    about: 'A picture of 320x200 pixels in 256 colours, under a glass lens that follows the mouse or the finger, ' +
           'as on a PC under DOS. Open a picture (PCX, or PNG, JPEG, GIF, BMP, WebP, SVG, converted here), see ' +
           'the sample, or type the name demo at the prompt. The program speaks French, as the original did.',
    open: 'Open a picture', sample: 'See the sample', dropHint: 'or drop it on the page, or paste it',
    retry: 'Try again', again: 'Start again', cancel: 'Cancel', quit: 'Quit',
    fullscreen: 'Full screen', leaveFullscreen: 'Leave full screen',
    zoomIn: 'Zoom in', zoomOut: 'Zoom out', typing: 'Text screen: typing', graphics: 'Graphics screen',
    hintGraphics: 'Escape or click: quit · + / -: zoom',
    hintTouch: 'Tap or drag: the lens goes there · two fingers: zoom · Quit: the button',
    hintText: 'Enter: open · Escape: quit',
    loading: 'Loading the program…',
    converting: (name) => `Converting ${name}…`,
    cancelled: (name) => `The conversion of ${name} is cancelled.`,
    converted: (from, name) => `${from} was converted into ${name}: 320x200 pixels, 256 colours.`,
    ended: (code) => 'The program ended, exit code ' + code,
    describe: (name, zoom) => `Picture ${name} under the lens, zoom ${zoom} times. Move the mouse or the finger to ` +
      'move the lens; plus and minus change the zoom; Escape, a click or the Quit button quits.',
    notLoaded: 'The program could not be loaded (pcxlens.wasm, demo.pcx): the connection may be down. Check it, ' +
               'then try again.',
    broken: (what) => `The program stopped on an unexpected error (${what}). Reload the page to start it again.`,
    asFile: 'This page must come from a web server: opened as a file (file://), the browser does not let it load ' +
            'the program. Serve its folder, for instance with "python3 -m http.server", then open ' +
            'http://localhost:8000/.',
    otherSite: 'Only pictures of this site open from the address: choose or drop that one, or type the name of a ' +
               'picture at the prompt.',
    tooLarge: (name, size) => `${name} is ${size}: too much for a 320x200 picture (64 MB at most). ` +
                              'Choose a smaller picture.',
    megabytes: (n) => n + ' MB',
    link: 'A dropped link does not open here: save the picture on your device, then drop the file or open it ' +
          'with "Open a picture".',
    nothing: 'Nothing of a picture in what was dropped or pasted: drop a picture file, or open one with ' +
             '"Open a picture".',
    several: (count, name) => `${count} files at once: only the first, ${name}, is opened. Open the others one by one.`,
    empty: (name) => `${name} is empty (0 bytes): it is no picture. Open another one.`,
    undecodable: (name, kind) => `${name} is a ${kind} picture, which this browser cannot read: save it as JPEG ` +
      'or PNG (or take a screenshot of it), then open that.',
    notPicture: (name) => `${name} is not a picture this browser can read (PCX, PNG, JPEG, GIF, BMP, WebP, SVG): ` +
                          'open another one.',
    misnamed: (name, kind) => `${name} is named as a PCX but is a ${kind} picture: rename it with its format's ` +
                              'extension, then open it, and it will be converted.',
    otherPcx: (name) => `${name} is a PCX, but not of 320x200 pixels in 256 colours: open the original picture ` +
                        '(PNG, JPEG…) to have it converted here, or convert it with pcxlens-convert.',
    damaged: (name) => `${name} is a damaged or cut PCX: the program could not read it to its end. ` +
                       'Open a whole copy of it.',
    absent: (name) => `${name} is not on this site: check the address, or open a picture with "Open a picture".`,
    typed: 'Only the sample, demo, is there for the prompt: open your pictures with "Open a picture", or drop ' +
           'them on the page.',
  },
};

// The first of the browser's languages the page speaks; English for any other.
function pageLanguage(languages) {
  for (const tag of languages) {
    const primary = String(tag).toLowerCase().split('-')[0];
    if (primary in Words) return primary;
  }
  return 'en';
}
const language = pageLanguage(navigator.languages && navigator.languages.length ? navigator.languages
                                                                                   : [navigator.language || 'fr']);
const say = Words[language];

// The markup is written in French: its words and labels in the page's language.
document.documentElement.lang = language;
document.title = say.title;
for (const element of document.querySelectorAll('[data-say]')) element.textContent = say[element.dataset.say];
for (const element of document.querySelectorAll('[data-label]'))
  element.setAttribute('aria-label', say[element.dataset.label]);
